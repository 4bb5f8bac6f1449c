#pragma once

#include <string>
#include <vector>

#include "control/PowerInhibitor.h"

// Records what was asked of it; with `fails` set nobody answers.
class FakePowerInhibitor : public PowerInhibitor {
public:
    bool fails = false;
    std::vector<std::string> events;  // "take REASON" or "release"

    bool Take(const std::string& reason, std::string& why) override {
        if (fails) {
            why = "no login manager";
            return false;
        }
        events.push_back("take " + reason);
        return true;
    }
    void Release() override { events.push_back("release"); }
};
