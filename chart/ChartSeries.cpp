/*
 * Places a test's samples along the horizontal axis and finds the sample nearest to a device
 * point. The search runs on a voltage envelope: a binary tree of the lowest and highest volts per
 * leaf of 32 samples. FollowEnvelope brings it up to appended samples, and rebuilds it for another
 * run, a new generation, fewer samples or too few leaves. The temperature span is followed in the
 * same way. Watt-hours need FollowEnergy before X reads them; FindNearest calls it itself.
 */
#include "chart/ChartSeries.h"

#include <algorithm>

#include "data/CDravikDoc.h"
#include "data/TestRun.h"

using Point = DrawSurface::Point;

double ChartSeries::X(const TestRun& run, HorizontalAxis axis, std::size_t i) const {
    switch (axis) {
        case HorizontalAxis::Time: return run.samples[i].seconds;
        case HorizontalAxis::WattHours: return m_energy.Through(i);
        // Amp-hours, the default, are derived from the elapsed seconds and the test current.
        default: return CDravikDoc::AmpHours(run.samples[i].seconds, run.testAmps);
    }
}

Point ChartSeries::PointOf(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, std::size_t i) const {
    return map.PointOf(X(run, axis, i), run.samples[i].volts);
}

std::optional<ChartSeries::Span> ChartSeries::BatteryTemperatures(const TestRun& run) {
    const SampleSet& samples = run.samples;
    // Starts over on another run, a new generation or fewer samples; otherwise only the samples
    // after m_nTempSamples are read.
    if (m_pTempRun != &run || m_nTempGeneration != samples.Generation() || samples.size() < m_nTempSamples) {
        m_pTempRun = &run;
        m_nTempGeneration = samples.Generation();
        m_nTempSamples = 0;
        m_temperatures.reset();
    }
    // Without extras there is nothing to read, so every sample counts as read.
    if (!samples.HasExtras()) m_nTempSamples = samples.size();
    for (; m_nTempSamples < samples.size(); ++m_nTempSamples) {
        const double c = samples.Extra(m_nTempSamples).batteryC;
        // Samples without a temperature are left out of the span.
        if (!SampleExtra::Has(c)) continue;
        if (!m_temperatures) m_temperatures = Span{c, c};
        m_temperatures->lowest = std::min(m_temperatures->lowest, c);
        m_temperatures->highest = std::max(m_temperatures->highest, c);
    }
    return m_temperatures;
}

void ChartSeries::FollowEnvelope(const TestRun& run) {
    const std::size_t n = run.samples.size();
    const std::size_t leavesNeeded = (n + kLeafSamples - 1) / kLeafSamples;
    std::size_t from = m_nSamples;
    // Sizing example: 100 samples need 4 leaves. 4 is already a power of two, so it doubles to 8,
    // which leaves room for 256 samples before the next rebuild.
    if (m_pRun != &run || m_nGeneration != run.samples.Generation() || n < m_nSamples || leavesNeeded > m_nLeaves) {
        m_pRun = &run;
        m_nGeneration = run.samples.Generation();
        m_nLeaves = 1;
        while (m_nLeaves < leavesNeeded) m_nLeaves *= 2;
        // Room to grow: a running test fills it before the tree is made again.
        if (m_nLeaves == leavesNeeded) m_nLeaves *= 2;
        m_lowest.assign(2 * m_nLeaves, std::numeric_limits<double>::infinity());
        m_highest.assign(2 * m_nLeaves, -std::numeric_limits<double>::infinity());
        from = 0;
    }
    for (std::size_t i = from; i < n; ++i) {
        const double v = run.samples[i].volts;
        // Each new sample widens the bounds of its leaf and of every node above it, up to the root
        // at node 1.
        std::size_t node = m_nLeaves + i / kLeafSamples;
        for (; node >= 1; node /= 2) {
            if (v < m_lowest[node]) m_lowest[node] = v;
            if (v > m_highest[node]) m_highest[node] = v;
        }
    }
    m_nSamples = n;
}

double ChartSeries::BoxDistance2(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, Point p,
                                 std::size_t node, std::size_t firstLeaf, std::size_t leaves) const {
    const std::size_t first = firstLeaf * kLeafSamples;
    // The last sample of the range is clipped to the samples held, because the final leaves may be
    // partly or wholly empty.
    const std::size_t last = std::min((firstLeaf + leaves) * kLeafSamples, m_nSamples) - 1;
    const int xa = map.Plot().left + map.XOffset(X(run, axis, first));
    const int xb = map.Plot().left + map.XOffset(X(run, axis, last));
    const int top = map.Plot().bottom - map.VoltOffset(m_highest[node]);
    const int bottom = map.Plot().bottom - map.VoltOffset(m_lowest[node]);
    // The distance from the point to the box that the range's device points lie in is zero inside
    // it. Its square is a lower bound for every sample of the range, so a range whose bound is not
    // below the best can be skipped.
    const double dx = std::max({0, std::min(xa, xb) - p.x, p.x - std::max(xa, xb)});
    const double dy = std::max({0, top - p.y, p.y - bottom});
    return dx * dx + dy * dy;
}

void ChartSeries::Search(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, Point p, std::size_t node,
                         std::size_t firstLeaf, std::size_t leaves, Nearest& best, bool& found) const {
    // A range that starts past the last sample holds nothing.
    if (firstLeaf * kLeafSamples >= m_nSamples) return;
    if (leaves == 1) {
        const std::size_t first = firstLeaf * kLeafSamples;
        const std::size_t end = std::min(first + kLeafSamples, m_nSamples);
        for (std::size_t i = first; i < end; ++i) {
            const Point q = PointOf(run, axis, map, i);
            const double dx = q.x - p.x, dy = q.y - p.y;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best.distance2) {
                best = {i, q, d2};
                found = true;
            }
        }
        return;
    }
    const std::size_t half = leaves / 2;
    const std::size_t left = 2 * node, right = 2 * node + 1;
    // The right half is absent when it starts at or after the last sample; it then counts as
    // infinitely far.
    const bool rightExists = (firstLeaf + half) * kLeafSamples < m_nSamples;
    const double dl = BoxDistance2(run, axis, map, p, left, firstLeaf, half);
    const double dr = rightExists ? BoxDistance2(run, axis, map, p, right, firstLeaf + half, half)
                                  : std::numeric_limits<double>::infinity();
    // The nearer half first: what it finds leaves more of the other out.
    if (dl <= dr) {
        if (dl < best.distance2) Search(run, axis, map, p, left, firstLeaf, half, best, found);
        if (dr < best.distance2) Search(run, axis, map, p, right, firstLeaf + half, half, best, found);
    } else {
        if (dr < best.distance2) Search(run, axis, map, p, right, firstLeaf + half, half, best, found);
        if (dl < best.distance2) Search(run, axis, map, p, left, firstLeaf, half, best, found);
    }
}

bool ChartSeries::FindNearest(const TestRun& run, HorizontalAxis axis, const PlotMapping& map, Point p,
                              Nearest& best) {
    if (run.samples.empty()) return false;
    FollowEnvelope(run);
    if (axis == HorizontalAxis::WattHours) FollowEnergy(run);
    bool found = false;
    // The root's box is checked first, so a test that lies further away than the best of the
    // earlier tests is not searched at all.
    if (BoxDistance2(run, axis, map, p, 1, 0, m_nLeaves) < best.distance2)
        Search(run, axis, map, p, 1, 0, m_nLeaves, best, found);
    return found;
}
