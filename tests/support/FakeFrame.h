/*
 * Plays the main window for the control layer: refreshes, icon changes, cell estimates and status
 * texts are counted or collected in public fields, and the settings bar is the public bar that a
 * test fills in. TransferTestSettings checks the cell count through the given prompter before
 * handing over the bar with the name box's text. RunPreviousTestDialog runs a test's hook and then
 * returns the scripted choice.
 */
#pragma once

#include <functional>
#include <vector>

#include "control/FrameHooks.h"
#include "data/FrameworkMessages.h"
#include "data/Prompter.h"

// The main window as the control layer sees it, with the settings bar's
// values set directly.
class FakeFrame : public FrameHooks {
public:
    FakeFrame(CDravikDoc& doc, Prompter& prompter) : m_doc(doc), m_prompter(prompter) {}

    TestSettings bar;
    std::string nameBox = "Test 1";
    int readoutRefreshes = 0;
    std::vector<float> cellsEstimates;
    std::vector<bool> runningIcons;
    int previousTestChoice = kAddToChart;
    int previousTestDialogs = 0;
    std::function<void()> whilePreviousTestDialogIsOpen;  // what the tick does meanwhile
    int waitCursors = 0;
    std::vector<std::string> statusNews;

    void UpdateReadouts() override { ++readoutRefreshes; }
    void SetTestName(const std::string& name) override { nameBox = name; }
    bool IsTestNameEmpty() const override { return nameBox.empty(); }
    void SetRunningIcon(bool running) override { runningIcons.push_back(running); }
    void SetCellsFromVoltage(float volts) override { cellsEstimates.push_back(volts); }
    void BeginWaitCursor() override { ++waitCursors; }
    void EndWaitCursor() override {}
    CDravikDoc* GetActiveDocument() override { return &m_doc; }
    bool TransferTestSettings(TestSettings& settings) override {
        // Outside 1 to 99 cells, for example 0 or 100, the prompter shows the message and settings
        // stays untouched.
        if (bar.cells < 1 || bar.cells > 99) {
            m_prompter.Message("Please enter an integer between 1 and 99.", Prompter::Icon::Exclamation);
            return false;
        }
        settings = bar;
        settings.testName = nameBox;
        return true;
    }
    TestSettings LastTestSettings() const override { return bar; }
    // Only type, capacity, current and cutoff are taken over; the cell count and the rest of bar
    // keep their values.
    void ApplySavedTestSettings(const TestSettings& s) override {
        bar.batteryType = s.batteryType;
        bar.capacityAh = s.capacityAh;
        bar.testAmps = s.testAmps;
        bar.cutoffVolts = s.cutoffVolts;
    }
    void ShowStatus(const std::string& text) override { statusNews.push_back(text); }
    int RunPreviousTestDialog() override {
        ++previousTestDialogs;
        if (whilePreviousTestDialogIsOpen) whilePreviousTestDialogIsOpen();
        return previousTestChoice;
    }

private:
    CDravikDoc& m_doc;
    Prompter& m_prompter;
};
