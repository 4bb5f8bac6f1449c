/*
 * Works out a test's totals and averages from its samples, with WattHours giving each sample's
 * duration and current.
 */
#include "data/TestStatistics.h"

#include <algorithm>

#include "data/TestRun.h"
#include "data/WattHours.h"

TestStatistics TestStatistics::Of(const TestRun& run) {
    TestStatistics stats;
    const SampleSet& samples = run.samples;
    stats.seconds = run.LastSampleSeconds();
    // Example: 7200 s at 2.5 A gives 5 Ah; with a rated 10 Ah, ratedPercent is 50.
    stats.ampHours = stats.seconds * run.testAmps / 3600;
    stats.wattHours = WattHours::Total(run);
    stats.internalResistance = run.internalResistance;
    const double rated = run.profile.capacityAh;
    if (rated > 0) stats.ratedPercent = stats.ampHours / rated * 100;

    double seconds = 0, voltSeconds = 0, validSeconds = 0, ampSeconds = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double dt = WattHours::Seconds(run, i);
        const double volts = samples[i].volts;
        seconds += dt;
        // Every sample counts toward the seconds and the current, even when its voltage is only a
        // mark.
        ampSeconds += WattHours::Amps(run, i) * dt;
        // The analyzer's marks for a range it could not read are no voltage.
        if (volts >= 0) {
            voltSeconds += volts * dt;
            validSeconds += dt;
        }
        const double batteryC = samples.Extra(i).batteryC;
        // value_or seeds the maximum with the first reading found.
        if (SampleExtra::Has(batteryC)) stats.maxBatteryC = std::max(stats.maxBatteryC.value_or(batteryC), batteryC);
    }
    if (validSeconds > 0) stats.averageVolts = voltSeconds / validSeconds;
    else if (!samples.empty() && samples.front().volts >= 0) stats.averageVolts = samples.front().volts;
    // When the total seconds are zero, sample 0's current is used instead.
    if (rated > 0 && !samples.empty()) stats.meanCRate = (seconds > 0 ? ampSeconds / seconds : WattHours::Amps(run, 0)) / rated;
    return stats;
}

std::optional<double> TestStatistics::SecondsLeft(double ratedAh, double drawnAh, double amps) {
    // The negated comparisons also reject NaN. Example: rated 10, drawn 4 and 2 A give 10800 s.
    if (!(ratedAh > 0) || !(amps > 0)) return std::nullopt;
    return std::max(0.0, (ratedAh - drawnAh) / amps * 3600);
}
