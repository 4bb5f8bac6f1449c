#pragma once

#include <QDialog>
#include <QSize>

class Prompter;
class QLineEdit;
class QRadioButton;

// The size of an exported chart image: the chart window's own, or one the
// user types, in pixels.
class CImageSizeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSmallest = 50;
    static constexpr int kLargest = 20000;

    CImageSizeDialog(QSize windowSize, Prompter& prompter, QWidget* parent = nullptr);

    QSize Size() const { return m_size; }
    QRadioButton* WindowSizeButton() const { return m_pWindow; }
    QRadioButton* ChosenSizeButton() const { return m_pChosen; }
    QLineEdit* WidthEdit() const { return m_pWidth; }
    QLineEdit* HeightEdit() const { return m_pHeight; }

    void accept() override;

private:
    QSize m_window;
    QSize m_size;
    Prompter& m_prompter;
    QRadioButton* m_pWindow;
    QRadioButton* m_pChosen;
    QLineEdit* m_pWidth;
    QLineEdit* m_pHeight;
};
