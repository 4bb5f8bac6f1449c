/*
 * Prints the chart with a QPainter on a QPrinter, describing the page to the drawing surface as
 * device caps. Print lets the view prepare, then asks OnPrepareDC for each page number and stops
 * when it refuses. It starts a new printer page before each page after the first. CapsOf supplies
 * the size, resolution and offset each surface draws with.
 */
#include "platform/ChartPrinter.h"

#include <QPageLayout>
#include <QPrinter>

#include "chart/CDravikView.h"

QPainterSurface::Caps ChartPrinter::CapsOf(const QPrinter& printer) {
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    // Full-page printing can draw on the whole paper; otherwise only the printable area is used,
    // and its offset from the paper's corner becomes the physical offset.
    const QRect page = printer.fullPage() ? paper : layout.paintRectPixels(dpi);
    QPainterSurface::Caps caps;
    caps.horzRes = page.width();
    caps.vertRes = page.height();
    caps.logPixelsX = caps.logPixelsY = dpi;
    caps.physicalOffsetX = page.left() - paper.left();
    caps.physicalOffsetY = page.top() - paper.top();
    caps.printing = true;
    return caps;
}

int ChartPrinter::Print(CDravikView& view, QPrinter& printer, bool monochrome) {
    view.OnPreparePrinting(monochrome);
    QPainter painter;
    // A painter that cannot start on the printer prints nothing, and 0 is returned.
    if (!painter.begin(&printer)) return 0;
    const QPainterSurface::Caps caps = CapsOf(printer);
    int pages = 0;
    for (int page = 1; view.OnPrepareDC(page); ++page) {
        // A failed newPage ends the job, counting only the pages already drawn.
        if (page > 1 && !printer.newPage()) break;
        QPainterSurface surface(painter, caps);
        view.OnDraw(surface);
        ++pages;
    }
    painter.end();
    return pages;
}
