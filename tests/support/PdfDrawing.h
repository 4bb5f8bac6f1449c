/*
 * Gives tests a view of a rendered PDF: PdfStrokes has pdftocairo turn one page into an SVG file
 * and collects each path element whose style strokes it, while PdfText returns the document's text
 * as laid out by pdftotext.
 */
#pragma once

#include <QFile>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// What a PDF page draws, read back through poppler's SVG output: every
// stroked path with its width and colour, in the page's device units.
struct PdfStroke {
    double width = 0;
    QString colour;  // "rgb(0%,0%,0%)"
    std::vector<QPointF> points;  // the ends of its straight segments
    bool curved = false;          // holds Bezier segments (an ellipse)
};

inline std::vector<PdfStroke> PdfStrokes(const std::string& pdf, int page, const std::string& svg) {
    const std::string n = std::to_string(page);
    const ChildProcess::Result r = ChildProcess::Run({"/usr/bin/pdftocairo", "-svg", "-f", n, "-l", n, pdf, svg});
    std::vector<PdfStroke> strokes;
    // A failed conversion or an unreadable SVG gives an empty list, just as a page with no strokes
    // would.
    if (r.exitCode != 0) return strokes;
    QFile file(QString::fromStdString(svg));
    if (!file.open(QIODevice::ReadOnly)) return strokes;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != QLatin1String("path")) continue;
        PdfStroke stroke;
        bool stroked = false;
        // The style attribute is split into key:value items; a stroke of none leaves the path out,
        // and a missing stroke-width leaves the width at 0.
        for (const QString& item : xml.attributes().value("style").toString().split(';', Qt::SkipEmptyParts)) {
            const QString key = item.section(':', 0, 0), value = item.section(':', 1);
            if (key == "stroke-width") stroke.width = value.toDouble();
            if (key == "stroke" && value != "none") stroked = true, stroke.colour = value;
        }
        const QStringList d = xml.attributes().value("d").toString().split(' ', Qt::SkipEmptyParts);
        // Only M and L commands that have two numbers after them give points; a C only marks the
        // stroke as curved, and its numbers are skipped.
        for (qsizetype i = 0; i < d.size(); ++i) {
            if ((d[i] == "M" || d[i] == "L") && i + 2 < d.size()) stroke.points.emplace_back(d[i + 1].toDouble(), d[i + 2].toDouble());
            if (d[i] == "C") stroke.curved = true;
        }
        if (stroked) strokes.push_back(stroke);
    }
    return strokes;
}

inline std::string PdfText(const std::string& pdf) {
    return ChildProcess::Run({"/usr/bin/pdftotext", "-layout", pdf, "-"}).out;
}
