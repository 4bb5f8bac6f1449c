#pragma once

#include <QWidget>

#include "control/TestSettings.h"

class CDravikApp;
class Prompter;
class QComboBox;
class QLineEdit;
class QPushButton;
class UpDownControl;

// The strip across the top where the next test is described. Its fields keep
// each other consistent as they change: the cells drive the voltage and the
// cutoff, the voltage drives the cells and the cutoff, the capacity proposes
// the test current within the analyzer's ratings.
class TestSettingsBar : public QWidget {
    Q_OBJECT
public:
    TestSettingsBar(CDravikApp& app, Prompter& prompter, QWidget* parent = nullptr);

    // Runs once, right after the window has made the bar.
    void Initialize();
    void SetCellsFromVoltage(float volts);
    void SetTestName(const std::string& name);
    bool IsTestNameEmpty() const;
    void SetRunningIcon(bool running);
    // Controls into members; false when the cells fail validation.
    bool Pull(TestSettings& settings);
    // Members into controls.
    void Push();
    // What WriteLastValues saves.
    TestSettings LastValues() const;
    void ApplySaved(const TestSettings& saved);

    QLineEdit* NameEdit() const { return m_pName; }
    QComboBox* TypeCombo() const { return m_pType; }
    QLineEdit* CapacityEdit() const { return m_pCapacity; }
    QLineEdit* VoltageEdit() const { return m_pVoltage; }
    QLineEdit* CellsEdit() const { return m_pCells; }
    QLineEdit* AmpsEdit() const { return m_pAmps; }
    QLineEdit* CutoffEdit() const { return m_pCutoff; }
    UpDownControl* CapacityUpDown() const { return m_pCapacityUpDown; }
    UpDownControl* VoltageUpDown() const { return m_pVoltageUpDown; }
    UpDownControl* CellsUpDown() const { return m_pCellsUpDown; }
    UpDownControl* AmpsUpDown() const { return m_pAmpsUpDown; }
    UpDownControl* CutoffUpDown() const { return m_pCutoffUpDown; }
    QPushButton* StartButton() const { return m_pStart; }
    bool ShowsRunningIcon() const { return m_bRunningIcon; }

    // The members, as the handlers keep them.
    int m_nBatteryType = 0;
    int m_nCells = 6;
    std::string m_strTestName;
    float m_fTestAmps = 1.0f;
    float m_fTestCutoffVolts = 0.0f;
    float m_fBatteryVoltage = 0.0f;
    float m_fCapacity = 1.0f;
    bool m_bUpdating = false;

signals:
    void StartStopClicked();

private:
    void OnCellsChanged();
    void OnVoltageChanged();
    void OnCutoffChanged();
    void OnAmpsChanged();
    void OnCapacityChanged();
    void OnTypeChanged();
    void OnUpDown(QLineEdit* edit, float& member, int position, const char* format);
    // The per-cell values of the selected type; false with no selection.
    bool PerCell(double& voltsPerCell, double& cutoffPerCell) const;
    static void Write(QLineEdit* edit, const char* format, double value);

    CDravikApp& m_app;
    Prompter& m_prompter;
    QLineEdit* m_pName;
    QComboBox* m_pType;
    QLineEdit* m_pCapacity;
    QLineEdit* m_pVoltage;
    QLineEdit* m_pCells;
    QLineEdit* m_pAmps;
    QLineEdit* m_pCutoff;
    UpDownControl* m_pCapacityUpDown;
    UpDownControl* m_pVoltageUpDown;
    UpDownControl* m_pCellsUpDown;
    UpDownControl* m_pAmpsUpDown;
    UpDownControl* m_pCutoffUpDown;
    QPushButton* m_pStart;
    bool m_bRunningIcon = false;
};
