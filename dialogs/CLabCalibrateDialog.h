/*
 * Declares the lab calibration dialog. The constructor takes the present offset, accept stores a
 * checked new one, and Offset returns it, unchanged after Cancel.
 */
#pragma once

#include <QDialog>

class Prompter;
class QLineEdit;
class UpDownControl;

// The current drive offset in milliamperes, -100 to 100.
class CLabCalibrateDialog : public QDialog {
    Q_OBJECT
public:
    CLabCalibrateDialog(int offset, Prompter& prompter, QWidget* parent = nullptr);

    int Offset() const { return m_nOffset; }
    void accept() override;

    QLineEdit* OffsetEdit() const { return m_pEdit; }
    UpDownControl* UpDown() const { return m_pUpDown; }

private:
    int m_nOffset;
    Prompter& m_prompter;
    QLineEdit* m_pEdit;
    UpDownControl* m_pUpDown;
};
