#pragma once

#include <cstdint>
#include <optional>

class TestRun;

// What a test gave, worked out from its samples, as the test table, the
// readout panel and `dravik-cli summary` show it. Amp-hours are the chart's
// (seconds x Test Amps / 3600); watt-hours, the average voltage and the mean
// current weigh each sample by the seconds since the one before, with the
// current it measured where it kept one (WattHours).
struct TestStatistics {
    std::int32_t seconds = 0;  // the last sample's
    double ampHours = 0;
    double wattHours = 0;
    // Absent without a sample to give them, or without a rated capacity.
    std::optional<double> averageVolts;
    std::optional<double> ratedPercent;  // amp-hours in percent of the rated capacity
    std::optional<double> meanCRate;     // the mean current over the rated capacity
    std::optional<double> maxBatteryC;
    std::optional<double> internalResistance;

    static TestStatistics Of(const TestRun& run);
    // The time left, from the amp-hours drawn so far, the rated capacity
    // and the present current: absent when either is unknown (not above 0),
    // 0 once the rating is used up.
    static std::optional<double> SecondsLeft(double ratedAh, double drawnAh, double amps);
};
