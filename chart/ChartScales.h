#pragma once

#include <string>
#include <vector>

#include "chart/HorizontalAxis.h"

// The numbered marks of the chart's scales for the range shown. The whole
// chart keeps the amp-hour and voltage rules exactly; a zoomed one takes the
// same steps for the range it shows, puts its marks on whole multiples of
// the step and numbers them with the decimals the step needs, so that each
// number names the value at its line.
struct ChartScales {
    struct Tick {
        double value;
        std::string label;
    };
    struct Volts {
        std::vector<double> minors;  // lines without a number
        std::vector<Tick> majors;    // numbered values
    };

    static std::vector<Tick> Horizontal(HorizontalAxis axis, double left, double right, bool zoomed);
    static Volts Voltage(double bottom, double top, bool zoomed);
};
