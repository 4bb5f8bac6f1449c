#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TestRun;

// The energy a test took from its battery, in watt-hours: the sum over its
// samples of volts x amps x the seconds since the sample before, / 3600; the
// amps are the current the sample measured where the test kept it, else the
// test amps.
// The first sample counts from the test's elapsed 0, so a test logged from
// 5 s on counts those first 5 s at its first voltage, as its amp-hours do.
// Every watt-hour figure of the program comes from here: the chart's readout
// and axis, the readout panel, the test table and summary.
class WattHours {
public:
    // Sample i's part: its volts x the amps x the seconds since sample i - 1.
    static double OfSample(const TestRun& run, std::size_t i);
    // The amps and the seconds sample i stands for, as its part weighs them.
    static double Amps(const TestRun& run, std::size_t i);
    static double Seconds(const TestRun& run, std::size_t i);
    // The whole test.
    static double Total(const TestRun& run);

    // The running sums of one test, for the watt-hours at any sample without
    // adding them up again. Follow brings them up to the run's samples:
    // samples appended in order cost their own part, any other change (or
    // another run) builds them anew.
    void Follow(const TestRun& run);
    // Through sample i, as of the last Follow.
    double Through(std::size_t i) const { return m_sums[i]; }
    std::size_t Size() const { return m_sums.size(); }

private:
    const TestRun* m_pRun = nullptr;
    std::uint64_t m_nGeneration = 0;
    double m_dTestAmps = 0;
    std::vector<double> m_sums;
};
