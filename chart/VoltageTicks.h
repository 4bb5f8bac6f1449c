#pragma once

#include <vector>

// The voltage scale's marks for a range: numbered values and lines between.
struct VoltageTicks {
    double major = 0;
    double minor = 0;
    std::vector<double> minors;  // lines without a number, below the top
    std::vector<double> majors;  // numbered values, up to the top

    static VoltageTicks For(double bottom, double top);
    // The format of the numbers.
    static constexpr const char* kFormat = "%.1f";
};
