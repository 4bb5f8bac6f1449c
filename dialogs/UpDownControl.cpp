/*
 * Two auto-repeating arrows, and an event filter on each served edit box, all lead to Step. Step
 * rereads the buddy's number, clamps the new position to the range, writes it back and emits
 * PositionChanged. The control and its arrows never take the focus.
 */
#include "dialogs/UpDownControl.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    m_pUp = new QToolButton(this);
    m_pDown = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        // Holding an arrow down repeats clicked, one step each time.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 11);
        b->setFocusPolicy(Qt::NoFocus);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(m_pUp);
    layout->addWidget(m_pDown);
    layout->setContentsMargins(1, 1, 1, 1);
    setFocusPolicy(Qt::NoFocus);
    connect(m_pUp, &QToolButton::clicked, this, [this] { Step(+1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::Serve(QLineEdit* edit) {
    if (edit) edit->installEventFilter(this);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    // A disabled control, and any event other than a key press, leave the edit box to work as
    // usual.
    if (event->type() != QEvent::KeyPress || !isEnabled()) return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
        // Returning true consumes the key, so the edit box never sees it.
        case Qt::Key_Up: Step(+1); return true;
        case Qt::Key_Down: Step(-1); return true;
        case Qt::Key_PageUp: Step(+kPageSteps); return true;
        case Qt::Key_PageDown: Step(-kPageSteps); return true;
        default: return QWidget::eventFilter(watched, event);
    }
}

// The current position is not clamped here; the next SetPos or Step does it.
void UpDownControl::SetRange(int low, int high) {
    m_nLow = low;
    m_nHigh = high;
}

// With the default 0 to 100, SetPos(150) stores 100.
void UpDownControl::SetPos(int position) { m_nPos = std::clamp(position, m_nLow, m_nHigh); }

void UpDownControl::Step(int steps) {
    // Text that is no number reads as 0, so with buddy text "abc" an Up step gives 1.
    if (m_pBuddy) m_nPos = m_pBuddy->text().toInt();
    SetPos(m_nPos + steps);
    if (m_pBuddy) m_pBuddy->setText(QString::number(m_nPos));
    emit PositionChanged(m_nPos);
}
