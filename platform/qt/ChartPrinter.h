#pragma once

#include <QPrinter>

#include "platform/qt/QPainterSurface.h"

class CDravikView;
class QPainter;
class WorkProgress;

// The one way charts are printed: Print, Print Preview, the print verb and
// the command line's PDF. The printer works at its own resolution, so the
// chart's print scale (page width over screen width) makes pens, markers and
// offsets as large on paper as on the screen; the job is named after the
// document; a page range chosen in the print dialog is kept to.
class ChartPrinter {
public:
    // How every printer of charts is made.
    static constexpr QPrinter::PrinterMode kMode = QPrinter::HighResolution;

    struct Result {
        bool started = false;  // the printer took the job
        int printed = 0;       // pages printed: those of the chosen range
        int pages = 0;         // pages laid out
        int fileError = 0;     // a PDF file that could not be written: the errno
        bool cancelled = false;  // the user cancelled it: nothing was printed
    };

    // Page 1, then a page more for as long as the page before ran out of
    // room. Pages outside the printer's page range are laid out, not drawn;
    // a job left with no page at all is cancelled. A PDF file is written
    // whole or not at all. `progress`, if any, is told of the tests printed
    // after each page; a cancel there cancels the whole job.
    static Result Print(CDravikView& view, QPrinter& printer, bool monochrome, WorkProgress* progress = nullptr);
    // A printer page as a drawing surface sees it.
    static QPainterSurface::Caps CapsOf(const QPrinter& printer);
    // Cancels a job begun on `painter`, so that nothing of it stays queued.
    static void Abort(QPainter& painter, QPrinter& printer);
};
