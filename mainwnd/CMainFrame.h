#pragma once

#include <QMainWindow>
#include <QMargins>
#include <QPrinter>
#include <functional>
#include <map>
#include <memory>

#include "control/FrameHooks.h"
#include "control/Sampler.h"
#include "chart/HorizontalAxis.h"
#include "control/TestState.h"
#include "platform/qt/ChartPrinter.h"

class CDravikApp;
class ChartViewWidget;
class DeferredPrompter;
class TimeLapse;
class DeviceChangeMonitor;
class FileDialogs;
class CResistanceDialog;
class HelpViewer;
class ModalDialogs;
class Prompter;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class ReadoutPanel;
class RecentFileList;
class TestSettingsBar;
class TestTableDock;
class WorkProgress;

// The main window: menus, toolbar and status bar, the test-settings bar,
// the chart and the readout panel; the 100 ms sampling timer, device
// changes, and every command.
class CMainFrame : public QMainWindow, public FrameHooks {
    Q_OBJECT
public:
    struct Services {
        CDravikApp& app;
        CDravikDoc& doc;
        Prompter& prompter;
        FileDialogs& files;
        ModalDialogs& dialogs;
        RecentFileList& recent;
        DeviceChangeMonitor* monitor = nullptr;  // none: no device notifications
        std::string helpFolder;
        // Holds the messages raised inside the tick until the tick is over.
        DeferredPrompter* tickMessages = nullptr;
        // A time-lapse demonstration: its ticks come as often as it says.
        TimeLapse* timeLapse = nullptr;
    };

    // With `timers` false nothing runs by itself: tests drive OnTimer(), one
    // tick at a time (or, in a time lapse, the ticks then due).
    CMainFrame(Services services, bool timers = true);
    ~CMainFrame() override;

    // Makes the bars, the panel and the view, restores the placement and
    // starts the timer, in that order.
    bool Create();
    void OnTimer();
    void PollDeviceChanges();
    // A signal asked the program to end (logout, shutdown, kill): it ends as
    // closing the window does while a test runs, without asking anything,
    // and then says Ended so that the event loops can go.
    void EndForSignal();
    void UpdateCommandUI();
    QAction* Action(int id) const;
    QMenu* TestMenu() const { return m_pTestMenu; }
    // The window's size for its controls not to scroll.
    QSize UnscrolledSize() const;

    TestSettingsBar& SettingsBar() { return *m_pSettingsBar; }
    ReadoutPanel& Readouts() { return *m_pReadouts; }
    ChartViewWidget& ChartView() { return *m_pChart; }
    TestTableDock& TestTable() { return *m_pTestTable; }
    Sampler& GetSampler() { return m_sampler; }
    // Where printing tells how far it has come; none: nothing is shown.
    void SetProgress(WorkProgress* progress) { m_pProgress = progress; }

    // FrameHooks.
    void UpdateReadouts() override;
    void SetTestName(const std::string& name) override;
    bool IsTestNameEmpty() const override;
    void SetRunningIcon(bool running) override;
    void SetCellsFromVoltage(float volts) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    CDravikDoc* GetActiveDocument() override { return &m_doc; }
    bool TransferTestSettings(TestSettings& settings) override;
    TestSettings LastTestSettings() const override;
    void ApplySavedTestSettings(const TestSettings& settings) override;
    int RunPreviousTestDialog() override;
    void ShowStatus(const std::string& text) override;
    void RequestAttention() override;

    // Commands of the main frame.
    void OnPreferences();
    void OnCalibrateTemp();
    void OnLabCalibrate();
    // Tools > Measure Internal Resistance: its dialog, beside the window.
    void OnMeasureResistance();
    CResistanceDialog* ResistanceDialog() const { return m_pResistance; }
    void OnStartStopButton();
    void OnAbout();
    void OnHelp(int id);
    void OnEditCommand(int id);
    void MovePane(int direction);
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnChartProperties();
    // View > Horizontal Axis: shown, printed and remembered.
    void SetHorizontalAxis(HorizontalAxis axis);
    void OnExportChartImage();
    void OnCopyChart();
    // View > Show Battery Temperature: shown, printed and remembered.
    void SetShowBatteryTemperature(bool show);
    // View > Test Table: shown beside the chart, and remembered.
    void SetTestTableShown(bool shown);
    void RebuildRemoveTestMenu();
    QMenu* RemoveTestMenuShown() const { return m_pRemoveTestMenu; }
    QPrinter& Printer() { return m_printer; }

    // How long a command's prompt stays in the status bar once the pointer
    // has stopped moving over the commands.
    static constexpr int kPromptMs = 4000;

signals:
    void Ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The controls asked for more room (a test's readouts, say): the window
    // grows for them where the screen has room, so that they do not scroll.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void PreCreateWindow();
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void RefreshRecentFiles();
    void OnDestroy();
    // Runs a dialog now, or from the event loop when the tick runs.
    void OutsideTheTick(std::function<void()> show);
    // Places the window at `client`, fitted with its frame onto the screens.
    void FitOnScreens(const QRect& client);
    void FitOnceFramed();
    void SizeTestTable();
    QAction* Add(int id, const QString& text, const QString& prompt, std::function<void()> handler,
                 const QString& icon = {}, const QList<QKeySequence>& keys = {});

    CDravikApp& m_app;
    CDravikDoc& m_doc;
    Prompter& m_prompter;
    FileDialogs& m_files;
    ModalDialogs& m_dialogs;
    RecentFileList& m_recent;
    DeviceChangeMonitor* m_pMonitor;
    std::string m_strHelpFolder;
    DeferredPrompter* m_pTickMessages;
    TimeLapse* m_pTimeLapse;
    WorkProgress* m_pProgress = nullptr;
    bool m_bTimers;
    int m_nTickDepth = 0;

    TestSettingsBar* m_pSettingsBar = nullptr;
    ReadoutPanel* m_pReadouts = nullptr;
    QLabel* m_pNews = nullptr;
    QLabel* m_pZoomed = nullptr;
    ChartViewWidget* m_pChart = nullptr;
    TestTableDock* m_pTestTable = nullptr;
    bool m_bTestTableSized = false;
    Sampler m_sampler;
    QTimer* m_pTimer = nullptr;
    QTimer* m_pDeviceTimer = nullptr;
    bool m_bDeviceNotifications = false;
    TestState m_lastState = TestState::Stopped;
    bool m_bLastConnected = false;
    QMargins m_frame;  // the window frame assumed at the last fit
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pTestMenu = nullptr;
    QMenu* m_pRemoveTestMenu = nullptr;
    QAction* m_pRecentActions[4] = {};
    HelpViewer* m_pHelp = nullptr;
    CResistanceDialog* m_pResistance = nullptr;
    // The application's printer and its settings, for charts and labels.
    QPrinter m_printer{ChartPrinter::kMode};
};
