#pragma once

#include <functional>
#include <string>
#include <utility>

// Keeps the machine from sleeping while a test runs. Sleep that comes all
// the same (forced, or told to ignore the lock) is announced first, and
// waits for Release a few seconds at most: time to switch the load off.
class PowerInhibitor {
public:
    // Told with true before such a sleep, with false after the resume.
    using SleepHandler = std::function<void(bool goingToSleep)>;

    virtual ~PowerInhibitor() = default;

    // False, with `why`, when nobody could be asked to hold sleep off.
    virtual bool Take(const std::string& reason, std::string& why) = 0;
    virtual void Release() = 0;

    void OnSleep(SleepHandler handler) { m_onSleep = std::move(handler); }

protected:
    void SleepAnnounced(bool goingToSleep) {
        if (m_onSleep) m_onSleep(goingToSleep);
    }

private:
    SleepHandler m_onSleep;
};
