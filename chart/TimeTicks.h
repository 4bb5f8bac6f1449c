#pragma once

#include <string>
#include <vector>

// The time scale's values for a range of elapsed seconds: whole multiples of
// a step of 1, 2, 5, 10, 15, 30 or 60 minutes (then 2, 3, 6, 12 and 24
// hours, and whole days), the smallest that makes at most ten steps.
struct TimeTicks {
    int stepMinutes = 1;
    std::vector<double> values;  // seconds

    static TimeTicks For(double left, double right);
    // "h:mm" of elapsed seconds, rounded to the minute.
    static std::string Label(double seconds);
};
