/*
 * Turns a readout into the status bar's text and the box's lines, and places that box beside its
 * point, within the plot.
 */
#include "chart/ChartReadout.h"

#include <algorithm>

#include "data/TextFormat.h"

namespace {

// Negative elapsed times are shown as zero.
std::string Elapsed(std::int32_t seconds) { return FormatDuration(std::max<std::int32_t>(0, seconds)); }

}  // namespace

std::string ChartReadout::StatusText() const {
    return Format("%s: %s, %.2f V, %.3f Ah, %.2f Wh", name.c_str(), Elapsed(seconds).c_str(), volts,
                  static_cast<double>(ampHours), wattHours);
}

std::vector<std::string> ChartReadout::BoxLines() const {
    return {name, Elapsed(seconds), Format("%.2f V", volts), Format("%.3f Ah", static_cast<double>(ampHours)),
            Format("%.2f Wh", wattHours)};
}

DrawSurface::Rect ChartReadout::BoxAt(DrawSurface::Point point, DrawSurface::Size size, const DrawSurface::Rect& plot,
                                      int gap) {
    int left = point.x + gap;
    // Example: point x 100, box width 80, gap 6, plot right 160: 106 + 80 passes 160, so the box
    // moves left of the point, to 14.
    if (left + size.cx > plot.right) left = point.x - gap - size.cx;
    int top = point.y - gap - size.cy;
    if (top < plot.top) top = point.y + gap;
    // Inside the frame, or at its top left corner when it is larger.
    left = std::max(plot.left + 1, std::min(left, plot.right - size.cx));
    top = std::max(plot.top + 1, std::min(top, plot.bottom - size.cy));
    return {left, top, left + size.cx, top + size.cy};
}
