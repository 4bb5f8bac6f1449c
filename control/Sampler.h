#pragma once

#include <cstdint>
#include <optional>

#include "control/DeviceReading.h"
#include "control/MovingAverage.h"

class CDravikApp;

// The 100 ms sampling: every tick polls the analyzer and updates the moving
// averages; once a second it refreshes the readouts, enforces the temperature
// limits, logs a sample of the running test and re-arms the fan run-on;
// every fifth tick of a running test it corrects the current.
class Sampler {
public:
    static constexpr int kTimerId = 1000;
    static constexpr int kTickMs = 100;
    // Polls that may fail in a row before the analyzer counts as gone.
    static constexpr int kLostAfterFailedPolls = 10;

    explicit Sampler(CDravikApp& app) : m_app(app) {}

    void OnTimer();
    // Asks the analyzer's thread for a poll; its reading comes back to
    // TakeReading, through the application (which outlives the sampler).
    void PollDevice();
    // A poll's reading (none: the read failed) into the averages and the
    // live readings.
    void TakeReading(const std::optional<DeviceReading>& reading);
    void ResetCurrentAverage() { m_current.Clear(); }

    int TickCount() const { return m_nTicks; }

private:
    // False when the tick ends here (a test was stopped by a limit).
    bool OncePerSecond(std::int64_t seconds);
    // Tells the user when the machine slept during a test.
    void NoticeSleep();

    CDravikApp& m_app;
    MovingAverage m_voltage{20};
    MovingAverage m_current{5};
    MovingAverage m_internalTemp{20};
    MovingAverage m_probeCount{20};
    int m_nTicks = 0;
    std::int64_t m_nLastSeconds = 0;
    std::int64_t m_nLastSuspendedMs = -1;
    int m_nFailedPolls = 0;
    // Fresh polls since the last logged sample: a second without one logs
    // nothing, so a stale reading is never logged as a fresh one.
    int m_nFreshPolls = 0;
};
