#pragma once

#include <QStringList>
#include <vector>

class QPrinter;

// Pages of text through the printer the charts print on: a header (a title
// line and a line under it, such as the date) on every page, then blocks
// of lines, each kept on one page where it fits one: a heading in bold,
// then lines whose tab-separated fields line up in columns. A PDF file is
// written whole or not at all, as a chart's is.
class TextPagePrinter {
public:
    struct Result {
        bool started = false;  // the printer took the job
        int pages = 0;
        int fileError = 0;  // a PDF file that could not be written: the errno
    };

    static Result Print(QPrinter& printer, const QString& title, const QString& subtitle,
                        const std::vector<QStringList>& blocks);
};
