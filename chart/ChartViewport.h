#pragma once

#include <optional>

#include "chart/ChartRange.h"
#include "chart/HorizontalAxis.h"

// What the chart on the screen shows: the horizontal axis, and the part of
// the chart zoomed into. Without a zoom it shows the whole chart, scaled as
// the chart always is (`full`, which the operations are given); a zoom is
// kept in values, so new samples do not move it. Prints, Chart Properties
// and the saved settings never see the zoom.
class ChartViewport {
public:
    enum class Axes { Both, Horizontal, Vertical };

    HorizontalAxis Axis() const { return m_axis; }
    // Another axis shows the whole chart again.
    void SetAxis(HorizontalAxis axis);
    bool IsZoomed() const { return m_zoom.has_value(); }
    ChartRange Shown(const ChartRange& full) const { return m_zoom ? *m_zoom : full; }
    void ZoomOutFull() { m_zoom.reset(); }

    // Scales what is shown by `factor` (below 1 zooms in) around the values
    // (x, volts), along the axes named; the point stays where it is on the
    // plot. Zooming out goes no wider than the whole chart, and once both
    // axes are that wide the whole chart is shown as it is unzoomed.
    void ZoomAround(const ChartRange& full, double x, double volts, double factor, Axes axes);
    // Shows `range` (its corners in any order).
    void ZoomTo(const ChartRange& full, ChartRange range);
    // Moves what is shown by dx along the horizontal axis and dv volts; the
    // middle of what is shown stays on the whole chart.
    void Pan(const ChartRange& full, double dx, double dv);

    // The narrowest spans a zoom goes to: a few steps of the finest scale.
    static double MinimumSpan(HorizontalAxis axis);
    static constexpr double kMinimumVoltSpan = 0.02;

private:
    // Shows `range`, no narrower than the minimum spans.
    void Show(const ChartRange& full, ChartRange range);

    HorizontalAxis m_axis = HorizontalAxis::AmpHours;
    std::optional<ChartRange> m_zoom;
};
