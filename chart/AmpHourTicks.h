#pragma once

#include <vector>

// The amp-hour scale's values for a range and the format of their numbers.
struct AmpHourTicks {
    int places = 0;
    float step = 0;
    std::vector<float> values;
    const char* format = "%.2f";

    static AmpHourTicks For(float left, float right);
};
