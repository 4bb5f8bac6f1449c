#pragma once

#include "chart/DrawSurface.h"

// What the chart view asks of the window that shows it.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    // Repaint everything, background erased.
    virtual void Invalidate() = 0;
    // Repaint this rectangle, background erased.
    virtual void InvalidateRect(const DrawSurface::Rect& rect) = 0;
    // The tests on the chart changed: the Remove Test menu follows them.
    virtual void RebuildRemoveTestMenu() = 0;
    // The chart's zoom may have come or gone.
    virtual void ZoomChanged() {}
};
