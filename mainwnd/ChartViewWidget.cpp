#include "mainwnd/ChartViewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "data/CDravikDoc.h"
#include "platform/qt/QPainterSurface.h"

ChartViewWidget::ChartViewWidget(CDravikDoc* doc, QWidget* parent) : QWidget(parent), m_view(doc, this) {
    setAutoFillBackground(true);
    setMinimumSize(200, 150);
}

void ChartViewWidget::InvalidateRect(const DrawSurface::Rect& r) {
    update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void ChartViewWidget::resizeEvent(QResizeEvent* event) {
    m_view.SetClientSize(width(), height());
    QWidget::resizeEvent(event);
}

void ChartViewWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QPainterSurface::Caps caps;
    const QScreen* display = screen();
    caps.horzRes = display ? display->geometry().width() : width();
    caps.vertRes = display ? display->geometry().height() : height();
    caps.logPixelsX = logicalDpiX();
    caps.logPixelsY = logicalDpiY();
    const QRect area = event->rect();
    caps.paintRect = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    m_view.SetClientSize(width(), height());
    const CDravikDoc* doc = m_view.GetDocument();
    if (!doc || !doc->Current()) {
        PaintHint(painter);
        return;
    }
    QPainterSurface surface(painter, caps);
    m_view.OnDraw(surface);
}

void ChartViewWidget::PaintHint(QPainter& painter) {
    // An empty chart says how to fill it.
    QRect area = rect().adjusted(20, 20, -20, -20);
    if (area.width() < 40 || area.height() < 20) return;
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, kHint);
}
