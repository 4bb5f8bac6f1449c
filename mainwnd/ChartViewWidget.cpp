#include "mainwnd/ChartViewWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/QPainterSurface.h"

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
    QPainterSurface surface(painter, caps);
    m_view.OnDraw(surface);
}
