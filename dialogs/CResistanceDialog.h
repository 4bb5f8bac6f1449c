#pragma once

#include <QDialog>

class Prompter;
class QLabel;
class QLineEdit;
class QPushButton;
class ResistanceMeter;

// Tools > Measure Internal Resistance: the currents of the two-step
// measurement, Measure, and what the meter is doing or has measured. It
// stays open beside the window; the measurement runs from the window's tick,
// which calls Refresh. Closing it ends a measurement under way at 0 A.
class CResistanceDialog : public QDialog {
    Q_OBJECT
public:
    CResistanceDialog(ResistanceMeter& meter, Prompter& prompter, QWidget* parent = nullptr);

    void Measure();
    // Follows the meter: its progress, its result or why it failed.
    void Refresh();
    void reject() override;

    QLineEdit* HighEdit() const { return m_pHigh; }
    QLineEdit* LowEdit() const { return m_pLow; }
    QPushButton* MeasureButton() const { return m_pMeasure; }
    QLabel* Progress() const { return m_pProgress; }
    QLabel* Result() const { return m_pResult; }

    // "25.7 mΩ", as the readout panel shows a resistance.
    static QString OhmsText(double ohms);

private:
    ResistanceMeter& m_meter;
    Prompter& m_prompter;
    QLineEdit* m_pHigh;
    QLineEdit* m_pLow;
    QPushButton* m_pMeasure;
    QLabel* m_pProgress;
    QLabel* m_pResult;
    bool m_bShown = false;  // the result of the last measurement is on display
};
