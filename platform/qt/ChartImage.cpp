/*
 * Turns a view's whole chart into a PNG image, an SVG drawing or a one-page PDF. Each format
 * paints through Draw, which wraps the painter in a QPainterSurface sized to the chart and fills
 * the ivory background before the view draws. Save builds the whole output in memory and only then
 * hands the bytes to BinaryFile::WriteAtomically, so nothing reaches the path until the picture is
 * complete.
 */
#include "platform/qt/ChartImage.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <filesystem>

#include "chart/CDravikView.h"
#include "data/BinaryFile.h"
#include "platform/qt/QPainterSurface.h"

namespace {

constexpr int kDpi = 96;

// Draws the view's whole chart at `size` on a painter that is set up for it.
void Draw(CDravikView& view, QPainter& painter, QSize size) {
    QPainterSurface::Caps caps;
    caps.horzRes = size.width();
    caps.vertRes = size.height();
    caps.logPixelsX = caps.logPixelsY = kDpi;
    QPainterSurface surface(painter, caps);
    surface.FillSolidRect({0, 0, size.width(), size.height()}, CDravikView::kIvory);
    view.DrawWholeChart(surface, size.width(), size.height());
}

}  // namespace

QImage ChartImage::Paint(CDravikView& view, QSize size, double ratio) {
    // The image holds size times ratio device pixels, but the painting stays in size units:
    // 800x600 at ratio 2.0 gives 1600x1200 pixels drawn in 800x600 coordinates.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(QPainterSurface::ToQColor(CDravikView::kIvory));
    QPainter painter(&image);
    Draw(view, painter, size);
    return image;
}

ChartImage::Format ChartImage::FormatFor(std::string& path, int filterIndex) {
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The extension is compared in lower case, so "Chart.PNG" is a PNG and keeps its name
    // unchanged.
    if (extension == ".png") return Format::Png;
    if (extension == ".svg") return Format::Svg;
    if (extension == ".pdf") return Format::Pdf;
    // The filter index is 1-based: 2 picks SVG, 3 picks PDF, and anything else picks PNG, so
    // "chart" with index 3 becomes "chart.pdf".
    const Format chosen = filterIndex == 2 ? Format::Svg : filterIndex == 3 ? Format::Pdf : Format::Png;
    path += chosen == Format::Svg ? ".svg" : chosen == Format::Pdf ? ".pdf" : ".png";
    return chosen;
}

bool ChartImage::Save(CDravikView& view, const std::string& path, Format format, QSize size, double ratio,
                      int& error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Png) {
        Paint(view, size, ratio).save(&buffer, "PNG");
    } else if (format == Format::Svg) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(kDpi);
        svg.setTitle("Chart");
        QPainter painter(&svg);
        Draw(view, painter, size);
    } else {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(kDpi);
        // The page is the chart's pixel size in points at 72 per 96 pixels, with no margins:
        // 960x480 pixels give a 720x360 point page.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(size.width() * 72.0 / kDpi, size.height() * 72.0 / kDpi),
                                                QPageSize::Point),
                                      QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&pdf);
        Draw(view, painter, size);
    }
    buffer.close();
    return BinaryFile::WriteAtomically(path, bytes.toStdString(), error);
}
