#pragma once

class CDravikView;
class QPrinter;

#include "platform/QPainterSurface.h"

// The print loop of the chart: page 1, then a page more for as long as the
// page before ran out of room, each drawn by the view on the printer.
class ChartPrinter {
public:
    // The number of pages printed; 0 when the printer could not start.
    static int Print(CDravikView& view, QPrinter& printer, bool monochrome);
    // A printer page as a drawing surface sees it.
    static QPainterSurface::Caps CapsOf(const QPrinter& printer);
};
