/*
 * Prints a chart view page by page on a QPrinter, for printers and PDF output alike. Print names
 * the job, prepares the view, wraps the printer in a WholePdfFile, then asks OnPrepareDC for each
 * page in turn. Pages in the chosen range are drawn; others are drawn onto a MeasuringSurface so
 * the view still moves through its tests. CapsOf gives the view the page's size and offset in
 * printer pixels, and Abort ends a job that should produce nothing.
 */
#include "platform/qt/ChartPrinter.h"

#include <QPageLayout>
#include <QPainter>

#include "chart/CDravikView.h"
#include "chart/MeasuringSurface.h"
#include "data/CDravikDoc.h"
#include "data/TextDecoding.h"
#include "data/WorkProgress.h"
#include "platform/qt/WholePdfFile.h"

QPainterSurface::Caps ChartPrinter::CapsOf(const QPrinter& printer) {
    const int dpi = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paper = layout.fullRectPixels(dpi);
    // A full-page printer uses the whole paper; otherwise only the printable area counts, and its
    // distance from the paper's edge becomes the physical offset below.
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

void ChartPrinter::Abort(QPainter& painter, QPrinter& printer) {
    printer.abort();
    if (painter.isActive()) painter.end();
}

ChartPrinter::Result ChartPrinter::Print(CDravikView& view, QPrinter& printer, bool monochrome,
                                         WorkProgress* progress) {
    Result result;
    const CDravikDoc* doc = view.GetDocument();
    if (doc) printer.setDocName(QString::fromStdString(TextDecoding::ToUtf8(doc->GetTitle())));
    const QPageRanges range = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    view.OnPreparePrinting(monochrome);
    WholePdfFile file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) return result;
    result.started = true;
    const QPainterSurface::Caps caps = CapsOf(printer);
    const WorkProgress::Scope shown(progress, "Printing " + (doc ? doc->GetTitle() : std::string()) + "...");
    const std::size_t tests = doc ? doc->TestCount() : 0;
    for (int page = 1; view.OnPrepareDC(page); ++page) {
        QPainterSurface surface(painter, caps);
        if (range.isEmpty() || range.contains(page)) {
            // The first printed page needs no newPage, since begin already opened one; newPage is
            // called only from the second printed page on.
            if (result.printed > 0 && !printer.newPage()) break;
            view.OnDraw(surface);
            ++result.printed;
        } else {
            MeasuringSurface layout(surface);
            view.OnDraw(layout);
        }
        result.pages = page;
        // Once the last page of the range is done, the rest of the chart is not laid out at all.
        if (!range.isEmpty() && page >= range.lastPage()) break;
        // While more pages follow, the progress shown is the next test to print; after the last
        // page it is the full test count.
        const std::size_t done = view.m_bMorePages ? static_cast<std::size_t>(view.m_nNextTest) : tests;
        if (progress && !progress->Report(done, tests)) {
            result.cancelled = true;
            break;
        }
    }
    // Commit is reached only when at least one page was printed and nothing was cancelled.
    if (result.printed == 0 || result.cancelled) {
        Abort(painter, printer);
    } else {
        painter.end();
        file.Commit(result.fileError);
    }
    return result;
}
