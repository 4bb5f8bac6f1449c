#pragma once

#include <cstdint>
#include <string>

// The values of the test-settings bar that a test is started from.
struct TestSettings {
    std::string testName;
    std::int32_t batteryType = 0;
    float capacityAh = 1.0f;
    float batteryVolts = 0.0f;
    std::int32_t cells = 6;
    float testAmps = 1.0f;
    float cutoffVolts = 0.0f;
};
