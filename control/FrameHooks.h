#pragma once

#include <string>

#include "control/TestSettings.h"

class CDravikDoc;

// What the control layer asks of the main window.
class FrameHooks {
public:
    // Results of the Previous Test dialog.
    static constexpr int kDiscardPrevious = 1054;
    static constexpr int kSavePrevious = 1055;
    static constexpr int kAddToChart = 1056;
    static constexpr int kCancel = 2;

    virtual ~FrameHooks() = default;

    virtual void UpdateReadouts() = 0;
    virtual void SetTestName(const std::string& name) = 0;
    virtual bool IsTestNameEmpty() const = 0;
    virtual void SetRunningIcon(bool running) = 0;
    // Re-estimates the settings bar's cells from a measured voltage.
    virtual void SetCellsFromVoltage(float volts) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    virtual CDravikDoc* GetActiveDocument() = 0;
    // Pulls the settings bar's controls into its values; false when the pull
    // failed validation (the bar has shown its message).
    virtual bool TransferTestSettings(TestSettings& settings) = 0;
    // The settings bar's values as WriteLastValues saves them.
    virtual TestSettings LastTestSettings() const = 0;
    // Puts saved values back into the settings bar (type, capacity, amps, cutoff).
    virtual void ApplySavedTestSettings(const TestSettings& settings) = 0;
    // Runs the Previous Test dialog: one of the k... results above.
    virtual int RunPreviousTestDialog() = 0;
    // One line of news the user should see without a box: the status bar.
    virtual void ShowStatus(const std::string& text) = 0;
    // Asks the desktop to draw the user to the window (the taskbar).
    virtual void RequestAttention() {}
};
