#pragma once

#include <vector>

// The amp-hour scale's values for a range and the format of their numbers.
struct AmpHourTicks {
    int places = 0;
    float step = 0;
    std::vector<float> values;
    const char* format = "%.2f";

    static AmpHourTicks For(float left, float right);
    // Three decimals for a scale ending below 0.1 Ah, else two.
    static const char* FormatFor(float right) { return right < 0.1f ? "%.3f" : "%.2f"; }
};
