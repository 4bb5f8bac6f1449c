#pragma once

#include "chart/ChartRange.h"
#include "chart/DrawSurface.h"

// Values to device points and back, for a plot rectangle and the range it
// shows. An offset is floor(fraction of the range x the plot's size):
// pixels right of the plot's left edge, or above its bottom edge.
class PlotMapping {
public:
    PlotMapping() = default;
    PlotMapping(const DrawSurface::Rect& plot, const ChartRange& range) : m_plot(plot), m_range(range) {}

    const DrawSurface::Rect& Plot() const { return m_plot; }
    const ChartRange& Range() const { return m_range; }

    int XOffset(double x) const {
        return ClampedFloor((x - m_range.left) / (m_range.right - m_range.left) * (m_plot.right - m_plot.left));
    }
    int VoltOffset(double v) const {
        return ClampedFloor((v - m_range.bottom) / (m_range.top - m_range.bottom) * (m_plot.bottom - m_plot.top));
    }
    DrawSurface::Point PointOf(double x, double v) const {
        return {m_plot.left + XOffset(x), m_plot.bottom - VoltOffset(v)};
    }
    // The values at a device point.
    double XAt(double deviceX) const;
    double VoltsAt(double deviceY) const;
    // Whether a device point lies on the plot, its frame included.
    bool Contains(const DrawSurface::Point& p) const {
        return p.x >= m_plot.left && p.x <= m_plot.right && p.y >= m_plot.top && p.y <= m_plot.bottom;
    }

    // Rounds toward minus infinity; offsets of values far outside the range
    // stay within what a surface takes. (Done by hand: the library's floor
    // is a call here, and a chart paint takes one per sample and axis.)
    static int ClampedFloor(double v) {
        if (!(v > -1.0e6)) return -1000000;  // also NaN
        if (v > 1.0e6) return 1000000;
        const int i = static_cast<int>(v);
        return v < i ? i - 1 : i;
    }

private:
    DrawSurface::Rect m_plot{0, 0, 0, 0};
    ChartRange m_range;
};
