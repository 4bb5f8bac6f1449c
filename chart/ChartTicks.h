#pragma once

#include <string>
#include <vector>

// The scale marks of both axes for a range.
struct VoltageTicks {
    double major = 0;
    double minor = 0;
    std::vector<double> minors;  // lines without a number, below the top
    std::vector<double> majors;  // numbered values, up to the top

    static VoltageTicks For(double bottom, double top);
};

struct AmpHourTicks {
    int places = 0;
    float step = 0;
    std::vector<float> values;
    const char* format = "%.2f";

    static AmpHourTicks For(float left, float right);
};
