#pragma once

#include <string>

// Keeps the machine from sleeping while a test runs.
class PowerInhibitor {
public:
    virtual ~PowerInhibitor() = default;

    // False, with `why`, when nobody could be asked to hold sleep off.
    virtual bool Take(const std::string& reason, std::string& why) = 0;
    virtual void Release() = 0;
};
