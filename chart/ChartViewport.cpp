/*
 * Keeps the screen's zoom as a range of values, and changes it by zooming about a point, zooming
 * to a rectangle, or panning. Every change goes through Show, which widens the range to the
 * minimum spans and drops the zoom when the range equals the whole chart.
 */
#include "chart/ChartViewport.h"

#include <algorithm>
#include <utility>

namespace {

// [a, b] resized to `span` with `anchor` at the same fraction of it.
void Resize(double& a, double& b, double anchor, double span) {
    // An empty or reversed range puts the anchor in its middle. Example: [0, 10] anchored at 2 and
    // resized to 5 gives [1, 6], with the anchor still a fifth of the way in.
    const double t = b > a ? (anchor - a) / (b - a) : 0.5;
    a = anchor - t * span;
    b = a + span;
}

// Widened about its middle to at least `span`.
void AtLeast(double& a, double& b, double span) {
    if (b - a >= span) return;
    const double middle = (a + b) / 2;
    a = middle - span / 2;
    b = middle + span / 2;
}

// The tiny tolerance lets a range that rounding left slightly short still count as the full width.
bool AsWide(double a, double b, double fullA, double fullB) { return b - a >= (fullB - fullA) * (1 - 1e-9); }

}  // namespace

void ChartViewport::SetAxis(HorizontalAxis axis) {
    if (axis == m_axis) return;
    m_axis = axis;
    m_zoom.reset();
}

double ChartViewport::MinimumSpan(HorizontalAxis axis) {
    return axis == HorizontalAxis::Time ? 120.0 : 0.002;  // two minutes; two thousandths
}

void ChartViewport::ZoomAround(const ChartRange& full, double x, double volts, double factor, Axes axes) {
    if (!(factor > 0)) return;
    ChartRange r = Shown(full);
    if (axes != Axes::Vertical)
        Resize(r.left, r.right, x, std::min((r.right - r.left) * factor, full.right - full.left));
    if (axes != Axes::Horizontal)
        Resize(r.bottom, r.top, volts, std::min((r.top - r.bottom) * factor, full.top - full.bottom));
    // Only a zoom out that reaches the full spans on both axes returns to the unzoomed chart.
    if (factor > 1 && AsWide(r.left, r.right, full.left, full.right) &&
        AsWide(r.bottom, r.top, full.bottom, full.top)) {
        m_zoom.reset();
        return;
    }
    Show(full, r);
}

void ChartViewport::ZoomTo(const ChartRange& full, ChartRange range) {
    if (range.left > range.right) std::swap(range.left, range.right);
    if (range.bottom > range.top) std::swap(range.bottom, range.top);
    Show(full, range);
}

void ChartViewport::Pan(const ChartRange& full, double dx, double dv) {
    ChartRange r = Shown(full);
    // The middle is clamped into the whole chart, so panning cannot leave it; the spans stay as
    // they were.
    const double middleX = std::clamp((r.left + r.right) / 2 + dx, std::min(full.left, full.right),
                                      std::max(full.left, full.right));
    const double middleV = std::clamp((r.bottom + r.top) / 2 + dv, std::min(full.bottom, full.top),
                                      std::max(full.bottom, full.top));
    const double halfX = (r.right - r.left) / 2, halfV = (r.top - r.bottom) / 2;
    r = {middleX - halfX, middleX + halfX, middleV - halfV, middleV + halfV};
    Show(full, r);
}

void ChartViewport::Show(const ChartRange& full, ChartRange range) {
    // A chart narrower than that (a short test in time) zooms no further.
    AtLeast(range.left, range.right, std::min(MinimumSpan(m_axis), full.right - full.left));
    AtLeast(range.bottom, range.top, std::min(kMinimumVoltSpan, full.top - full.bottom));
    // A range that comes out equal to the whole chart is stored as no zoom.
    if (range == full) {
        m_zoom.reset();
        return;
    }
    m_zoom = range;
}
