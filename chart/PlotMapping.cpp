/*
 * Turns device points back into values linearly and without the header's floor, so results can
 * fall between pixels.
 */
#include "chart/PlotMapping.h"

double PlotMapping::XAt(double deviceX) const {
    const int width = m_plot.right - m_plot.left;
    // A plot with no width, or one that is reversed, returns the range's left edge instead of
    // dividing by zero.
    if (width <= 0) return m_range.left;
    return m_range.left + (deviceX - m_plot.left) / width * (m_range.right - m_range.left);
}

double PlotMapping::VoltsAt(double deviceY) const {
    const int height = m_plot.bottom - m_plot.top;
    if (height <= 0) return m_range.bottom;
    // Device y grows downward, so the fraction is measured up from the plot's bottom.
    return m_range.bottom + (m_plot.bottom - deviceY) / height * (m_range.top - m_range.bottom);
}
