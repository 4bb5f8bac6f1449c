#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "chart/DrawSurface.h"
#include "chart/HorizontalAxis.h"
#include "chart/PlotMapping.h"
#include "data/WattHours.h"

class TestRun;

// A test as the chart reads it: where each sample lies along the horizontal
// axis, and the search for the sample nearest to a point of the plot. What
// it keeps for them (the running watt-hours, the voltage envelope) follows
// the test's samples; appended samples cost their own share only.
class ChartSeries {
public:
    // Brings the running watt-hours up to the run's samples.
    void FollowEnergy(const TestRun& run) { m_energy.Follow(run); }
    // Sample i along the axis. Watt-hours need FollowEnergy first.
    double X(const TestRun& run, HorizontalAxis axis, std::size_t i) const;
    double WattHoursThrough(std::size_t i) const { return m_energy.Through(i); }
    DrawSurface::Point PointOf(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, std::size_t i) const;

    // The lowest and highest battery temperature (degrees Celsius) of the
    // run's samples; none when no sample has one. Follows appended samples
    // as the watt-hours do.
    struct Span {
        double lowest, highest;
    };
    std::optional<Span> BatteryTemperatures(const TestRun& run);

    struct Nearest {
        std::size_t sample = 0;
        DrawSurface::Point point{0, 0};
        double distance2 = std::numeric_limits<double>::infinity();  // squared, in device units
    };
    // The sample whose device point is nearest to `p`, when it is nearer
    // than `best` already is (then `best` becomes it). Along the axis the
    // samples lie in order, so the search halves index ranges and leaves out
    // every range whose box of points is further away than the best so far:
    // it looks at a few dozen samples however long the test is.
    bool FindNearest(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, DrawSurface::Point p,
                     Nearest& best);

private:
    static constexpr std::size_t kLeafSamples = 32;

    void FollowEnvelope(const TestRun& run);
    void Search(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, DrawSurface::Point p,
                std::size_t node, std::size_t firstLeaf, std::size_t leaves, Nearest& best, bool& found) const;
    double BoxDistance2(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, DrawSurface::Point p,
                        std::size_t node, std::size_t firstLeaf, std::size_t leaves) const;

    WattHours m_energy;
    // The battery temperatures' span over the first m_nTempSamples samples.
    std::optional<Span> m_temperatures;
    std::size_t m_nTempSamples = 0;
    const TestRun* m_pTempRun = nullptr;
    std::uint64_t m_nTempGeneration = 0;
    // The lowest and highest volts of each leaf of kLeafSamples samples and
    // of each node above them, a binary tree in one array (node 1 the root,
    // node k's children 2k and 2k + 1, the leaves from m_nLeaves on).
    std::vector<double> m_lowest, m_highest;
    std::size_t m_nLeaves = 0;    // a power of two
    std::size_t m_nSamples = 0;   // the samples the envelope holds
    const TestRun* m_pRun = nullptr;
    std::uint64_t m_nGeneration = 0;
};
