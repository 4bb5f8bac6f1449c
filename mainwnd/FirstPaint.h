#pragma once

#include <QObject>
#include <functional>

class QWidget;

// Runs slow start-up work (the connection attempts) once a widget has been
// painted for the first time, so the window never waits unpainted for it;
// after `latestMs` it runs anyway (a window that opens hidden or minimised
// is not painted).
class FirstPaint : public QObject {
    Q_OBJECT
public:
    static void Then(QWidget* widget, std::function<void()> work, int latestMs = 1000);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FirstPaint(QWidget* widget, std::function<void()> work);
    void Run();

    QWidget* m_pWidget;
    std::function<void()> m_work;
    bool m_bScheduled = false;
};
