#pragma once

#include <cmath>
#include <limits>

// What a logged second measured beside its volts: the load current (the mean
// the readout shows), the battery probe's and the analyzer's temperature.
// A value that was not measured is absent (NaN), never 0.
struct SampleExtra {
    static constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
    static bool Has(double value) { return !std::isnan(value); }

    double amps = kAbsent;
    double batteryC = kAbsent;
    double deviceC = kAbsent;

    bool Empty() const { return !Has(amps) && !Has(batteryC) && !Has(deviceC); }
};
