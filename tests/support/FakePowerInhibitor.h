#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control/PowerInhibitor.h"

// Records what was asked of it; with `fails` set nobody answers. `onRelease`
// sees the world at the moment of release; Sleep announces a sleep that
// comes all the same, or the resume.
class FakePowerInhibitor : public PowerInhibitor {
public:
    bool fails = false;
    std::vector<std::string> events;  // "take REASON" or "release"
    std::function<void()> onRelease;

    bool Take(const std::string& reason, std::string& why) override {
        if (fails) {
            why = "no login manager";
            return false;
        }
        events.push_back("take " + reason);
        return true;
    }
    void Release() override {
        events.push_back("release");
        if (onRelease) onRelease();
    }
    void Sleep(bool goingToSleep) { SleepAnnounced(goingToSleep); }
};
