/*
 * Keeps the document's chart painted in an off-screen pixmap and redraws only the parts the view
 * marks dirty, then copies that pixmap to the window on each paint and draws the readout crosshair
 * and the zoom rectangle over it. Any invalidation also marks the readout stale, and the next
 * paint works it out again at the resting pointer. Mouse, wheel and key events become the view's
 * pan, rectangle zoom, zoom around a point and full zoom-out. Each of these is ignored or handed
 * to QWidget while the document has no current test.
 */
#include "mainwnd/ChartViewWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "data/CDravikDoc.h"
#include "data/TextDecoding.h"
#include "platform/qt/QPainterSurface.h"

namespace {

// A drag shorter than this along either axis is a click, not a rectangle.
constexpr int kSmallestRectangle = 5;
// What an arrow key moves the chart by, of what is shown.
constexpr double kPanStep = 0.1;

// Two empty readouts match, and an empty one never matches a full one. Full ones match only when
// both point and status text agree, so new samples under an unmoved pointer still count as a
// change.
bool SameReadout(const std::optional<ChartReadout>& a, const std::optional<ChartReadout>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->point == b->point && a->StatusText() == b->StatusText());
}

}  // namespace

ChartViewWidget::ChartViewWidget(CDravikDoc* doc, QWidget* parent) : QWidget(parent), m_view(doc, this) {
    // The kept picture covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves with no button held must arrive so that the readout follows the pointer.
    setMouseTracking(true);
    setMinimumSize(200, 150);
}

void ChartViewWidget::Invalidate() {
    // The whole pixmap is painted again. The readout goes stale because the data under the pointer
    // may have changed.
    m_dirty = QRegion(rect());
    m_bReadoutStale = true;
    update();
}

void ChartViewWidget::InvalidateRect(const DrawSurface::Rect& r) {
    // DrawSurface rectangles end one past their last pixel, so left 10 and right 30 give a width
    // of 20.
    const QRect area(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_dirty += area;
    m_bReadoutStale = true;
    update(area);
}

void ChartViewWidget::ZoomChanged() {
    // Emits only when the zoomed state flips; a further zoom while already zoomed emits nothing.
    const bool zoomed = m_view.Viewport().IsZoomed();
    if (zoomed == m_bZoomed) return;
    m_bZoomed = zoomed;
    emit ZoomedChanged(zoomed);
}

void ChartViewWidget::resizeEvent(QResizeEvent* event) {
    m_view.SetClientSize(width(), height());
    // The pixmap itself is reallocated in paintEvent, once the new size in device pixels is known.
    m_dirty = QRegion(rect());
    QWidget::resizeEvent(event);
}

// Draws only the dirty region into the pixmap, clipped to it, on a background filled over its
// bounding box.
void ChartViewWidget::PaintChart() {
    QPainter painter(&m_chart);
    painter.setClipRegion(m_dirty);
    const QRect area = m_dirty.boundingRect();
    painter.fillRect(area, palette().window());
    QPainterSurface::Caps caps;
    const QScreen* display = screen();
    // With no screen, the widget's own size stands in for the display's.
    caps.horzRes = display ? display->geometry().width() : width();
    caps.vertRes = display ? display->geometry().height() : height();
    caps.logPixelsX = logicalDpiX();
    caps.logPixelsY = logicalDpiY();
    // QRect's right() is inclusive: a 20-pixel area at x 10 has right() 29 and becomes 30 here.
    caps.paintRect = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    m_view.SetClientSize(width(), height());
    // The region is cleared before drawing, so anything invalidated while OnDraw runs is kept for
    // the next paint.
    m_dirty = QRegion();
    const CDravikDoc* doc = m_view.GetDocument();
    // Without a current test only the hint is drawn, on the background just filled.
    if (!doc || !doc->Current()) {
        PaintHint(painter);
        return;
    }
    QPainterSurface surface(painter, caps);
    m_view.OnDraw(surface);
}

void ChartViewWidget::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    // The pixmap is sized in device pixels. A 400-pixel-wide widget at ratio 1.5 needs 600, and
    // the ratio set on it lets painting keep logical coordinates.
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (m_chart.size() != pixels) {
        m_chart = QPixmap(pixels);
        m_chart.setDevicePixelRatio(ratio);
        m_dirty = QRegion(rect());
    }
    if (!m_dirty.isEmpty()) PaintChart();
    // The chart moved under a resting pointer, or new samples came.
    if (m_bReadoutStale) UpdateReadout();

    QPainter painter(this);
    painter.drawPixmap(0, 0, m_chart);
    // The crosshair is drawn on the window, never into the pixmap, so moving it needs no repaint
    // of the chart.
    if (m_readout) {
        QPainterSurface::Caps caps;
        caps.horzRes = m_view.m_nScreenWidth;
        caps.vertRes = height();
        caps.logPixelsX = logicalDpiX();
        caps.logPixelsY = logicalDpiY();
        QPainterSurface surface(painter, caps);
        m_view.DrawReadout(surface, *m_readout);
    }
    // The rubber band is clipped to the plot, so a drag that leaves the plot still shows only its
    // part inside.
    if (m_drag == Drag::Rectangle) {
        const DrawSurface::Rect plot = m_view.ScreenMapping().Plot();
        const QRect band = QRect(m_dragStart, m_dragLast).normalized() &
                           QRect(plot.left, plot.top, plot.right - plot.left + 1, plot.bottom - plot.top + 1);
        painter.setPen(QPen(QColor(64, 64, 64), 1, Qt::DashLine));
        painter.setBrush(QColor(64, 96, 192, 40));
        painter.drawRect(band);
    }
}

void ChartViewWidget::PaintHint(QPainter& painter) {
    // An empty chart says how to fill it.
    QRect area = rect().adjusted(20, 20, -20, -20);
    // Each side loses 20 pixels of margin, and the hint is skipped when less than 40 by 20
    // remains.
    if (area.width() < 40 || area.height() < 20) return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, kHint);
}

DrawSurface::Point ChartViewWidget::PointOf(const QPointF& p) {
    // floor, not truncation: -0.5 maps to -1, not 0.
    return {static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y()))};
}

void ChartViewWidget::RepaintPlot() {
    const DrawSurface::Rect plot = m_view.ScreenMapping().Plot();
    // Only the window is updated, not m_dirty, so the pixmap is copied as it is and the crosshair
    // and band are drawn again over it.
    update(QRect(plot.left, plot.top, plot.right - plot.left + 2, plot.bottom - plot.top + 2));
}

void ChartViewWidget::UpdateReadout() {
    m_bReadoutStale = false;
    std::optional<ChartReadout> readout;
    // There is a readout only while the pointer is over the widget and no drag is going on.
    if (m_pointer && m_drag == Drag::None) readout = m_view.ReadoutAt(PointOf(*m_pointer));
    // An unchanged readout costs neither a repaint nor a signal.
    if (SameReadout(readout, m_readout)) return;
    m_readout = readout;
    RepaintPlot();
    emit ReadoutChanged(m_readout ? QString::fromStdString(TextDecoding::ToUtf8(m_readout->StatusText())) : QString());
}

void ChartViewWidget::HideReadout() {
    if (!m_readout) return;
    m_readout.reset();
    RepaintPlot();
    emit ReadoutChanged(QString());
}

void ChartViewWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The pointer is recorded even while dragging, so that the readout after release uses the
    // latest place.
    m_pointer = at;
    if (m_drag == Drag::Pan) {
        // Pans by the step since the last event: a move from (100,50) to (110,45) pans by (10,-5).
        const QPoint moved = at - m_dragLast;
        m_dragLast = at;
        m_view.PanByPixels(moved.x(), moved.y());
        return;
    }
    if (m_drag == Drag::Rectangle) {
        m_dragLast = at;
        RepaintPlot();
        return;
    }
    UpdateReadout();
}

void ChartViewWidget::mousePressEvent(QMouseEvent* event) {
    const CDravikDoc* doc = m_view.GetDocument();
    // Without a current test, presses are QWidget's.
    if (!doc || !doc->Current()) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // A middle press, or a left press with Space held, pans. This is checked before the rectangle,
    // so Space+left pans even inside the plot.
    const bool pan = event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_bSpaceHeld);
    if (pan) {
        m_drag = Drag::Pan;
        setCursor(Qt::ClosedHandCursor);
    } else if (event->button() == Qt::LeftButton && m_view.ScreenMapping().Contains(PointOf(at))) {
        m_drag = Drag::Rectangle;
    } else {
        return QWidget::mousePressEvent(event);
    }
    m_dragStart = m_dragLast = at;
    // The readout stays hidden for the whole drag.
    HideReadout();
}

void ChartViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (m_drag == Drag::Rectangle && event->button() == Qt::LeftButton) {
        m_drag = Drag::None;
        // A drag under 5 pixels along either axis is a click: 40 by 3 zooms nothing and only
        // clears the band.
        if (std::abs(at.x() - m_dragStart.x()) >= kSmallestRectangle &&
            std::abs(at.y() - m_dragStart.y()) >= kSmallestRectangle)
            m_view.ZoomToRect(PointOf(m_dragStart), PointOf(at));
        else
            RepaintPlot();
    } else if (m_drag == Drag::Pan && (event->button() == Qt::MiddleButton || event->button() == Qt::LeftButton)) {
        m_drag = Drag::None;
        unsetCursor();
    } else {
        return QWidget::mouseReleaseEvent(event);
    }
    // With the drag over, the readout comes back at the pointer.
    UpdateReadout();
}

void ChartViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    // Drops the rectangle that the double click's first press started.
    m_drag = Drag::None;
    m_view.ZoomOutFull();
}

void ChartViewWidget::wheelEvent(QWheelEvent* event) {
    const CDravikDoc* doc = m_view.GetDocument();
    const QPoint delta = event->angleDelta();
    // The vertical wheel is used, or the horizontal one when it is still.
    const int notches = delta.y() != 0 ? delta.y() : delta.x();
    if (!doc || !doc->Current() || notches == 0 || m_drag != Drag::None) return QWidget::wheelEvent(event);
    ChartViewport::Axes axes = ChartViewport::Axes::Both;
    // With both Ctrl and Shift held, Ctrl wins and zooms horizontally only.
    if (event->modifiers() & Qt::ControlModifier) axes = ChartViewport::Axes::Horizontal;
    else if (event->modifiers() & Qt::ShiftModifier) axes = ChartViewport::Axes::Vertical;
    // Beside the plot the wheel zooms around the nearest point of it.
    const DrawSurface::Rect plot = m_view.ScreenMapping().Plot();
    DrawSurface::Point at = PointOf(event->position());
    // std::max keeps the upper bound no lower than the lower one, since std::clamp needs that even
    // for an inverted plot.
    at = {std::clamp(at.x, plot.left, std::max(plot.left, plot.right)),
          std::clamp(at.y, plot.top, std::max(plot.top, plot.bottom))};
    // angleDelta counts 120 per standard notch. One notch forward gives 0.8 to the power 1, and
    // one back gives 0.8 to the power -1, which is 1.25.
    m_view.ZoomAround(at, std::pow(kZoomStep, notches / 120.0), axes);
    event->accept();
}

void ChartViewWidget::ZoomAroundMiddle(double factor) {
    const CDravikDoc* doc = m_view.GetDocument();
    if (!doc || !doc->Current()) return;
    const DrawSurface::Rect plot = m_view.ScreenMapping().Plot();
    // The middle uses integer halves: a plot from 50 to 450 zooms around 250.
    m_view.ZoomAround({(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2}, factor,
                      ChartViewport::Axes::Both);
}

void ChartViewWidget::keyPressEvent(QKeyEvent* event) {
    const CDravikDoc* doc = m_view.GetDocument();
    if (!doc || !doc->Current()) return QWidget::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Plus:
        // Plus and Equal share a key, so unshifted presses zoom as well.
        case Qt::Key_Equal: ZoomAroundMiddle(kZoomStep); break;
        case Qt::Key_Minus: ZoomAroundMiddle(1 / kZoomStep); break;
        // Each arrow pans by a tenth of what is shown.
        case Qt::Key_Left: m_view.PanBy(-kPanStep, 0); break;
        case Qt::Key_Right: m_view.PanBy(kPanStep, 0); break;
        case Qt::Key_Up: m_view.PanBy(0, kPanStep); break;
        case Qt::Key_Down: m_view.PanBy(0, -kPanStep); break;
        case Qt::Key_Escape:
            if (m_drag != Drag::None) {  // Esc first ends a drag
                m_drag = Drag::None;
                unsetCursor();
                RepaintPlot();
                break;
            }
            m_view.ZoomOutFull();
            break;
        case Qt::Key_Home: m_view.ZoomOutFull(); break;
        case Qt::Key_Space:
            // Auto-repeats are ignored; the flag stays set until the real release.
            if (!event->isAutoRepeat()) m_bSpaceHeld = true;
            break;
        // Keys not handled here go to QWidget and are not accepted.
        default: return QWidget::keyPressEvent(event);
    }
    event->accept();
}

void ChartViewWidget::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) m_bSpaceHeld = false;
    QWidget::keyReleaseEvent(event);
}

void ChartViewWidget::leaveEvent(QEvent* event) {
    m_pointer.reset();
    // During a drag the readout is already hidden.
    if (m_drag == Drag::None) HideReadout();
    QWidget::leaveEvent(event);
}

void ChartViewWidget::focusOutEvent(QFocusEvent* event) {
    // The Space release may never arrive once focus has left, so holding is forgotten here.
    m_bSpaceHeld = false;
    QWidget::focusOutEvent(event);
}
