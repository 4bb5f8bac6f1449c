/*
 * Prints pages of text blocks on a QPrinter. Each block's first line is a bold heading; its other
 * lines are tab-separated fields set in columns shared by all blocks. Column starts are measured
 * before anything is drawn, and every page repeats the title, the subtitle and a rule.
 * WholePdfFile's Commit runs after painting ends and fills fileError.
 */
#include "platform/qt/TextPagePrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>

#include "platform/qt/ChartPrinter.h"
#include "platform/qt/WholePdfFile.h"

TextPagePrinter::Result TextPagePrinter::Print(QPrinter& printer, const QString& title, const QString& subtitle,
                                               const std::vector<QStringList>& blocks) {
    Result result;
    WholePdfFile file(printer);
    QPainter painter;
    // If painting cannot start, the result comes back with started false and no pages.
    if (!painter.begin(&printer)) return result;
    result.started = true;
    const QPainterSurface::Caps caps = ChartPrinter::CapsOf(printer);
    // Fonts in points at the printer's resolution; half an inch of margin.
    const int dpi = caps.logPixelsY;
    // For example, at 600 dpi on a page 4800 wide, the area spans x 300 to 4499.
    const QRect page(dpi / 2, dpi / 2, caps.horzRes - dpi, caps.vertRes - dpi);
    QFont heading("Sans Serif");
    heading.setPointSizeF(14);
    heading.setBold(true);
    QFont body("Sans Serif");
    body.setPointSizeF(10);
    QFont bold = body;
    bold.setBold(true);
    const QFontMetrics headingMetrics(heading, &printer), bodyMetrics(body, &printer);
    const int line = bodyMetrics.lineSpacing();
    const int indent = dpi / 4, gap = bodyMetrics.averageCharWidth() * 3;
    // Where each column of fields starts: after the widest field before it.
    std::vector<int> columns{page.left() + indent};
    for (const QStringList& block : blocks)
        for (qsizetype i = 1; i < block.size(); ++i) {
            const QStringList fields = block[i].split('\t');
            for (qsizetype f = 0; f + 1 < fields.size(); ++f) {
                // Each field's end pushes the next column's start out to the widest end seen, and
                // a line's last field sets no column. For example, with the first column at 150,
                // gap 30 and a widest first field of 250, column 1 starts at 430.
                const int end = columns[static_cast<std::size_t>(f)] + bodyMetrics.horizontalAdvance(fields[f]) + gap;
                if (static_cast<std::size_t>(f + 1) >= columns.size()) columns.push_back(end);
                else columns[static_cast<std::size_t>(f + 1)] = std::max(columns[static_cast<std::size_t>(f + 1)], end);
            }
        }

    int y = 0;
    const auto header = [&] {
        ++result.pages;
        y = page.top() + headingMetrics.ascent();
        painter.setFont(heading);
        painter.drawText(page.left(), y, title);
        y += headingMetrics.descent() + bodyMetrics.ascent();
        painter.setFont(body);
        painter.drawText(page.left(), y, subtitle);
        y += bodyMetrics.descent() + line / 2;
        painter.drawLine(page.left(), y, page.right(), y);
        y += line;
    };
    header();
    for (const QStringList& block : blocks) {
        const int height = static_cast<int>(block.size()) * line;
        // A block that fits a page starts on a new page when it does not fit
        // on this one; a longer one goes on line by line.
        if (y + height > page.bottom() && height <= page.bottom() - page.top() - 4 * line) {
            printer.newPage();
            header();
        }
        for (qsizetype i = 0; i < block.size(); ++i) {
            if (y + line > page.bottom()) {
                printer.newPage();
                header();
            }
            painter.setFont(i == 0 ? bold : body);
            const int baseline = y + bodyMetrics.ascent();
            if (i == 0) {
                painter.drawText(page.left(), baseline, block[i]);
            } else {
                const QStringList fields = block[i].split('\t');
                for (qsizetype f = 0; f < fields.size(); ++f)
                    painter.drawText(columns[std::min(static_cast<std::size_t>(f), columns.size() - 1)], baseline, fields[f]);
            }
            y += line;
        }
        // A blank line separates the blocks.
        y += line;
    }
    painter.end();
    file.Commit(result.fileError);
    return result;
}
