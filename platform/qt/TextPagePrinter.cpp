#include "platform/qt/TextPagePrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "platform/qt/ChartPrinter.h"
#include "platform/qt/WholePdfFile.h"

TextPagePrinter::Result TextPagePrinter::Print(QPrinter& printer, const QString& title, const QString& aside,
                                               const std::vector<QStringList>& blocks) {
    Result result;
    WholePdfFile file(printer);
    QPainter painter;
    if (!painter.begin(&printer)) return result;
    result.started = true;
    const QPainterSurface::Caps caps = ChartPrinter::CapsOf(printer);
    // Fonts in points at the printer's resolution; half an inch of margin.
    const int dpi = caps.logPixelsY;
    const QRect page(dpi / 2, dpi / 2, caps.horzRes - dpi, caps.vertRes - dpi);
    QFont heading("Sans Serif");
    heading.setPointSizeF(14);
    heading.setBold(true);
    QFont body("Sans Serif");
    body.setPointSizeF(10);
    QFont bold = body;
    bold.setBold(true);
    const int line = QFontMetrics(body, &printer).lineSpacing();
    const int gap = line;  // between blocks

    int y = 0;
    const auto header = [&] {
        ++result.pages;
        painter.setFont(heading);
        const QFontMetrics metrics(heading, &printer);
        y = page.top() + metrics.ascent();
        painter.drawText(page.left(), y, title);
        painter.setFont(body);
        painter.drawText(QRect(page.left(), page.top(), page.width(), metrics.height()), Qt::AlignRight | Qt::AlignBottom,
                         aside);
        y += metrics.descent() + 2 * line;
        painter.drawLine(page.left(), y - line, page.right(), y - line);
    };
    header();
    for (const QStringList& block : blocks) {
        const int height = static_cast<int>(block.size()) * line;
        // A block that fits a page starts on a new page when it does not fit
        // on this one; a longer one goes on line by line.
        if (y + height > page.bottom() && y > page.top() + 4 * line && height <= page.height() - 4 * line) {
            printer.newPage();
            header();
        }
        for (qsizetype i = 0; i < block.size(); ++i) {
            if (y + line > page.bottom()) {
                printer.newPage();
                header();
            }
            painter.setFont(i == 0 ? bold : body);
            painter.drawText(page.left() + (i == 0 ? 0 : dpi / 4), y + QFontMetrics(body, &printer).ascent(),
                             block[i]);
            y += line;
        }
        y += gap;
    }
    painter.end();
    file.Commit(result.fileError);
    return result;
}
