/*
 * Implements the drawing surface on a QPainter, keeping its own State (pen, brush, font, text
 * colour, alignment and clip) beside the painter's. Text is drawn inside a painter save/restore,
 * so its font, pen and rotation do not leak into shape drawing. SaveState pushes both State and
 * painter, so the two stacks stay paired.
 */
#include "platform/qt/QPainterSurface.h"

#include <QFontMetrics>

#include <algorithm>

#include "data/TextDecoding.h"

namespace {

QRect Box(const DrawSurface::Rect& r, int shrink) {
    // Converts edge bounds to a QRect. Shrink 1 is for outlined shapes, whose one-pixel outline
    // reaches one pixel past the width. For example, {10,10,20,20} with shrink 1 gives a 9x9 rect
    // whose outline covers x 10 to 19.
    return QRect(r.left, r.top, r.right - r.left - shrink, r.bottom - r.top - shrink);
}

}  // namespace

QPainterSurface::QPainterSurface(QPainter& painter, const Caps& caps) : m_painter(painter), m_caps(caps) {
    m_state.clip = caps.paintRect.right > caps.paintRect.left ? caps.paintRect
                                                              : Rect{0, 0, caps.horzRes, caps.vertRes};
    // Shapes are drawn without antialiasing so that one-pixel lines stay sharp; text is smoothed.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    BuildFont();
    ApplyPen();
}

QColor QPainterSurface::ToQColor(Colour colour) {
    // Red sits in the low byte, green in the next and blue in the third, so 0x0000FF is red.
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

int QPainterSurface::GetDeviceCaps(Cap cap) const {
    switch (cap) {
        case kHorzRes: return m_caps.horzRes;
        case kVertRes: return m_caps.vertRes;
        case kLogPixelsX: return m_caps.logPixelsX;
        case kLogPixelsY: return m_caps.logPixelsY;
        case kPhysicalOffsetX: return m_caps.physicalOffsetX;
        case kPhysicalOffsetY: return m_caps.physicalOffsetY;
    }
    return 0;
}

void QPainterSurface::ApplyPen() {
    const Pen& p = m_state.pen;
    if (p.style == kNullPen) {
        m_painter.setPen(Qt::NoPen);
        return;
    }
    QPen pen(ToQColor(p.colour));
    // Indexed by pen style; any style outside 0..4 other than the null pen draws solid.
    static const Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine};
    pen.setStyle(p.style >= 0 && p.style < 5 ? kStyles[p.style] : Qt::SolidLine);
    // Widths 0 and 1 become a cosmetic line, which stays one device pixel under any transform.
    // Wider pens scale and get round ends and joins.
    if (p.width <= 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidth(p.width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    m_painter.setPen(pen);
}

void QPainterSurface::SelectPen(const Pen& pen) {
    if (pen == m_state.pen) return;
    m_state.pen = pen;
    ApplyPen();
}

void QPainterSurface::SelectBrush(const Brush& brush) {
    m_state.brush = brush;
    m_painter.setBrush(brush.hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(brush.colour)));
}

void QPainterSurface::SelectFont(const Font& font) {
    if (font == m_state.font) return;
    m_state.font = font;
    BuildFont();
}

void QPainterSurface::BuildFont() {
    const Font& font = m_state.font;
    m_qfont = QFont(QString::fromStdString(font.face));
    // The absolute height is used as a pixel size of at least 1, so a height of -13 gives 13 px.
    m_qfont.setPixelSize(std::max(1, std::abs(font.height)));
    m_qfont.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    m_qfont.setStyleHint(QFont::SansSerif);
}

void QPainterSurface::LineTo(int x, int y) {
    m_painter.drawLine(m_position.x, m_position.y, x, y);
    m_position = {x, y};
}

void QPainterSurface::Polyline(const Point* points, std::size_t count) {
    // With one point nothing is drawn, but the current position still moves there.
    if (count == 0) return;
    m_points.resize(count);
    for (std::size_t i = 0; i < count; ++i) m_points[i] = QPoint(points[i].x, points[i].y);
    if (count > 1) m_painter.drawPolyline(m_points.data(), static_cast<int>(count));
    m_position = points[count - 1];
}

void QPainterSurface::Rectangle(const Rect& r) {
    // With no pen the rectangle is only filled, over the full bounds without the shrink an outline
    // needs.
    if (m_state.pen.style == kNullPen) {
        if (!m_state.brush.hollow) m_painter.fillRect(Box(r, 0), ToQColor(m_state.brush.colour));
        return;
    }
    m_painter.drawRect(Box(r, 1));
}

void QPainterSurface::Polygon(const Point* points, std::size_t count) {
    m_points.resize(count);
    for (std::size_t i = 0; i < count; ++i) m_points[i] = QPoint(points[i].x, points[i].y);
    m_painter.drawPolygon(m_points.data(), static_cast<int>(count));
}

void QPainterSurface::Ellipse(const Rect& r) { m_painter.drawEllipse(Box(r, 1)); }

void QPainterSurface::FillSolidRect(const Rect& r, Colour colour) {
    m_painter.fillRect(Box(r, 0), ToQColor(colour));
}

void QPainterSurface::TextOut(int x, int y, const std::string& text) {
    const QString s = QString::fromStdString(TextDecoding::ToUtf8(text));
    const QFontMetrics fm(m_qfont, m_painter.device());
    const int width = fm.horizontalAdvance(s);
    const int align = m_state.align;
    // Horizontal anchor: centred text shifts left by half its width and right-aligned text by all
    // of it. For example, width 40 centred gives dx -20.
    const int dx = (align & kCenter) == kCenter ? -width / 2 : (align & kRight) ? -width : 0;
    // drawText takes a baseline, so baseline alignment needs no shift, bottom alignment rises by
    // the descent, and top alignment drops by the ascent.
    const int dy = (align & kBaseline) == kBaseline ? 0 : (align & kBottom) ? -fm.descent() : fm.ascent();
    m_painter.save();
    m_painter.setFont(m_qfont);
    m_painter.setPen(ToQColor(m_state.textColour));
    m_painter.translate(x, y);
    // Escapement is in tenths of a degree, negated for the painter's rotation: 900 rotates by -90
    // degrees, so the text reads bottom to top.
    if (m_state.font.escapement != 0) m_painter.rotate(-m_state.font.escapement / 10.0);
    m_painter.drawText(dx, dy, s);
    m_painter.restore();
}

DrawSurface::Size QPainterSurface::TextExtent(const std::string& text) const {
    const QFontMetrics fm(m_qfont, m_painter.device());
    // The height is the font's ascent plus descent, not the ink of this string.
    return {fm.horizontalAdvance(QString::fromStdString(TextDecoding::ToUtf8(text))), fm.height()};
}

DrawSurface::TextMetrics QPainterSurface::GetTextMetrics() const {
    const QFontMetrics fm(m_qfont, m_painter.device());
    return {fm.height(), fm.ascent(), fm.descent(), std::max(0, fm.leading()), fm.averageCharWidth()};
}

void QPainterSurface::SaveState() {
    m_saved.push_back(m_state);
    m_painter.save();
}

void QPainterSurface::RestoreState() {
    if (m_saved.empty()) return;
    m_painter.restore();
    m_state = m_saved.back();
    m_saved.pop_back();
    // The font is rebuilt because m_qfont is not part of the saved State. The pen comes back with
    // the painter's own restore.
    BuildFont();
}

void QPainterSurface::IntersectClip(const Rect& r) {
    Rect& c = m_state.clip;
    // The tracked clip becomes the intersection of both rects and can end up empty, with right
    // before left.
    c = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right), std::min(c.bottom, r.bottom)};
    m_painter.setClipRect(Box(r, 0), Qt::IntersectClip);
}
