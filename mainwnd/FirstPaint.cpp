#include "mainwnd/FirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

FirstPaint::FirstPaint(QWidget* widget, std::function<void()> work)
    : QObject(widget), m_pWidget(widget), m_work(std::move(work)) {
    widget->installEventFilter(this);
}

void FirstPaint::Then(QWidget* widget, std::function<void()> work, int latestMs) {
    auto* first = new FirstPaint(widget, std::move(work));
    QTimer::singleShot(latestMs, first, &FirstPaint::Run);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event) {
    // The paint is still to come here: the work waits until it and the
    // flush to the screen are done.
    if (watched == m_pWidget && event->type() == QEvent::Paint && !m_bScheduled) {
        m_bScheduled = true;
        QTimer::singleShot(0, this, &FirstPaint::Run);
    }
    return false;
}

void FirstPaint::Run() {
    if (!m_work) return;
    m_pWidget->removeEventFilter(this);
    const std::function<void()> work = std::move(m_work);
    m_work = nullptr;
    deleteLater();
    work();
}
