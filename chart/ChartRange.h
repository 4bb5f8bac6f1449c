#pragma once

// The values a plot spans: along the horizontal axis (amp-hours, seconds or
// watt-hours, as the axis counts) and in volts.
struct ChartRange {
    double left = 0, right = 0;
    double bottom = 0, top = 0;
    bool operator==(const ChartRange&) const = default;
};
