#pragma once

#include <QWidget>

#include "control/TestState.h"
#include "data/WattHours.h"

class CDravikApp;
class CDravikDoc;
class QLabel;
class QLineEdit;

// The live readings beside the chart: voltage, current, amp-hours and
// watt-hours, power, battery temperature, the time left and the internal
// resistance of the test on the chart, the fan and no-analyzer icons and a
// status text. Green while stopped, red while a test
// runs.
class ReadoutPanel : public QWidget {
    Q_OBJECT
public:
    explicit ReadoutPanel(QWidget* parent = nullptr);

    // Fills the panel from the application's readings.
    void Update(CDravikApp& app, const CDravikDoc* doc);

    QLineEdit* Voltage() const { return m_pVoltage; }
    QLineEdit* Current() const { return m_pCurrent; }
    QLineEdit* AmpHr() const { return m_pAmpHr; }
    QLineEdit* WattHr() const { return m_pWattHr; }
    QLineEdit* Watts() const { return m_pWatts; }
    QLineEdit* Temp() const { return m_pTemp; }
    QLineEdit* TimeLeft() const { return m_pTimeLeft; }
    QLineEdit* Resistance() const { return m_pResistance; }
    QLabel* FanIcon() const { return m_pFan; }
    QLabel* WarningIcon() const { return m_pWarning; }
    QLabel* Status() const { return m_pStatus; }
    TestState State() const { return m_nState; }

    static QColor BoxColour(TestState state);
    static QColor StatusColour(TestState state);

private:
    void ApplyColours();

    TestState m_nState = TestState::Stopped;
    QLineEdit* m_pVoltage;
    QLineEdit* m_pCurrent;
    QLineEdit* m_pAmpHr;
    QLineEdit* m_pWattHr;
    QLineEdit* m_pWatts;
    QLineEdit* m_pTemp;
    QLineEdit* m_pTimeLeft;
    QLineEdit* m_pResistance;
    QLabel* m_pFan;
    QLabel* m_pWarning;
    QLabel* m_pStatus;
    // The running sums of the test shown, so that a refresh adds only the
    // newest second.
    WattHours m_energy;
};
