#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// The small up and down arrows beside an edit box. It keeps a position in a
// range; with a buddy it writes the position into the buddy as an integer
// (and starts from the buddy's number). It takes the focus like any control,
// and the Up and Down keys step it.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void SetRange(int low, int high);
    void SetPos(int position);
    int Pos() const { return m_nPos; }
    int Low() const { return m_nLow; }
    int High() const { return m_nHigh; }
    void SetBuddy(QLineEdit* buddy) { m_pBuddy = buddy; }
    // One step up (+1) or down (-1), as a click on an arrow.
    void Step(int direction);

signals:
    // The final position after a click or a key.
    void PositionChanged(int position);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_nLow = 0, m_nHigh = 100, m_nPos = 0;
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};
