#pragma once

#include <cstddef>
#include <vector>

// The voltage scale's marks for a range: numbered values and lines between.
// Up to kSeriesAbove volts of range the steps are the chart's own (0.5 V, a
// sixth of the range rounded, minor lines of 0.1 or 0.2 V); wider ranges take
// steps of 1, 2 or 5 times a power of ten, with 5 to 10 numbered values and
// four lines between two of them.
struct VoltageTicks {
    static constexpr double kSeriesAbove = 30;
    static constexpr std::size_t kMostNumbers = 10;
    static constexpr int kMinorPerMajor = 5;

    double major = 0;
    double minor = 0;
    std::vector<double> minors;  // lines without a number, below the top
    std::vector<double> majors;  // numbered values, up to the top

    static VoltageTicks For(double bottom, double top);
    // The format of the numbers.
    static constexpr const char* kFormat = "%.1f";
};
