#pragma once

#include "control/FrameHooks.h"

class Prompter;

// The window's part in a command-line test run: the test values come from
// the arguments, and nothing is shown but messages.
class CliFrame : public FrameHooks {
public:
    CliFrame(CDravikDoc& doc, Prompter& prompter, TestSettings settings)
        : m_doc(doc), m_prompter(prompter), m_settings(std::move(settings)) {}

    void UpdateReadouts() override {}
    void SetTestName(const std::string& name) override { m_settings.testName = name; }
    bool IsTestNameEmpty() const override { return m_settings.testName.empty(); }
    void SetRunningIcon(bool) override {}
    // The cells the command line states are kept.
    void SetCellsFromVoltage(float) override {}
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    CDravikDoc* GetActiveDocument() override { return &m_doc; }
    bool TransferTestSettings(TestSettings& settings) override;
    TestSettings LastTestSettings() const override { return m_settings; }
    void ApplySavedTestSettings(const TestSettings&) override {}
    int RunPreviousTestDialog() override { return kAddToChart; }
    void ShowStatus(const std::string& text) override;

private:
    CDravikDoc& m_doc;
    Prompter& m_prompter;
    TestSettings m_settings;
};
