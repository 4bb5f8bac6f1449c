#pragma once

#include "chart/DrawSurface.h"

// The pens, fonts and brush of the chart, made for one surface.
struct ChartObjects {
    DrawSurface::Pen framePen, ampHrGridPen, majorVoltPen, minorVoltPen, shadowPen, cutoffPen;
    DrawSurface::Brush backgroundBrush;
    DrawSurface::Font ampHrNumberFont, voltNumberFont, lineLabelFont, voltTitleFont, headingFont,
        legendNameFont, legendDescriptionFont, titleFont;
};
