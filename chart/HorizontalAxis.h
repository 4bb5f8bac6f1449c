#pragma once

#include <string>

// What the chart's horizontal axis counts: the amp-hours (the chart as it
// always was), the elapsed time, or the watt-hours.
enum class HorizontalAxis { AmpHours = 0, Time = 1, WattHours = 2 };

// The axis's title under the plot.
inline const char* AxisTitle(HorizontalAxis axis) {
    switch (axis) {
        case HorizontalAxis::Time: return "Time (h:mm)";
        case HorizontalAxis::WattHours: return "WattHrs";
        default: return "AmpHrs";
    }
}

// The axis a command line names: "ah", "time" or "wh"; false for anything else.
inline bool AxisFromName(const std::string& name, HorizontalAxis& axis) {
    if (name == "ah") axis = HorizontalAxis::AmpHours;
    else if (name == "time") axis = HorizontalAxis::Time;
    else if (name == "wh") axis = HorizontalAxis::WattHours;
    else return false;
    return true;
}
