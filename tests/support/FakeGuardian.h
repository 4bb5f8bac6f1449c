#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control/Guardian.h"

// Records arming and disarming; `onArm` sees the world at the moment of
// arming. With `fails` set, arming fails as a missing program would.
class FakeGuardian : public Guardian {
public:
    bool fails = false;
    std::vector<std::string> events;  // "arm PATH SERIAL", "stopped SECONDS" or "disarm"
    int heartbeats = 0;
    std::function<void()> onArm;

    bool Arm(const std::string& recording, std::int32_t deviceSerial, std::string& why) override {
        if (fails) {
            why = "no guardian here";
            return false;
        }
        events.push_back("arm " + recording + " " + std::to_string(deviceSerial));
        if (onArm) onArm();
        m_bArmed = true;
        gone = false;  // a process of its own
        return true;
    }
    void TestStopped(std::int64_t wallSeconds) override { events.push_back("stopped " + std::to_string(wallSeconds)); }
    void Heartbeat() override { ++heartbeats; }
    void Disarm() override {
        events.push_back("disarm");
        m_bArmed = false;
    }
    bool Armed() const override { return m_bArmed; }
    bool Watching() const override { return m_bArmed && !gone; }
    bool gone = false;  // its process killed while armed

private:
    bool m_bArmed = false;
};
