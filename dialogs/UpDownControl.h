#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The small up and down arrows beside an edit box. It keeps a position in a
// range; with a buddy it writes the position into the buddy as an integer
// (and starts from the buddy's number). It is no stop of the Tab key: the
// edit box it serves has the focus, and Up and Down step it there (Page Up
// and Page Down ten steps).
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void SetRange(int low, int high);
    void SetPos(int position);
    int Pos() const { return m_nPos; }
    int Low() const { return m_nLow; }
    int High() const { return m_nHigh; }
    void SetBuddy(QLineEdit* buddy) {
        m_pBuddy = buddy;
        Serve(buddy);
    }
    // The edit box whose keys step it.
    void Serve(QLineEdit* edit);
    // Steps up (above 0) or down, as clicks on an arrow.
    void Step(int steps);

    static constexpr int kPageSteps = 10;

signals:
    // The final position after a click or a key.
    void PositionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_nLow = 0, m_nHigh = 100, m_nPos = 0;
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};
