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

    // The battery temperature's scale on the right of the plot, for the
    // lowest and highest temperature drawn (in the unit shown): steps of 1,
    // 2, 5, 10 ... degrees, some 8 of them, the ends on a step and at least 5
    // degrees apart.
    struct Degrees {
        double bottom = 0, top = 0;
        std::vector<Tick> ticks;
    };
    static Degrees Temperature(double lowest, double highest);
};
