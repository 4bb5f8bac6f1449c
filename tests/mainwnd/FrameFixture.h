/*
 * Builds the main window over a simulated analyzer behind a simulated USB layer, both driven by a
 * virtual clock, with prompts, file dialogs, modal dialogs and settings recorded or scripted in
 * memory. Each test gets a fresh frame on a new, empty document. Tick is the only way time passes,
 * and small helpers reach the settings bar and command states.
 */
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <memory>

#include "control/CDravikApp.h"
#include "data/CDravikDoc.h"
#include "data/RecentFileList.h"
#include "mainwnd/CMainFrame.h"
#include "mainwnd/CommandIds.h"
#include "mainwnd/ReadoutPanel.h"
#include "mainwnd/TestSettingsBar.h"
#include "platform/time/VirtualClock.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedModalDialogs.h"
#include "tests/support/TempFolder.h"

// The main window on the virtual clock and the simulated analyzer, with
// scripted message boxes and dialogs; nothing ticks unless the test ticks.
class FrameTest : public ::testing::Test {
protected:
    // Objects are made in dependency order: simulator, USB layer, app, document, then frame. Each
    // takes references to ones made before it, so the members they use must already exist.
    explicit FrameTest(BatteryModel battery = BatteryModel(NiMH, 4, 0.2)) {
        SimulatedAnalyzer::Options options;
        options.battery = battery;
        sim = std::make_unique<SimulatedAnalyzer>(clock, options);
        usb = std::make_unique<SimulatorUsbLibrary>(*sim, clock);
        app = std::make_unique<CDravikApp>(*usb, clock, prompter, store);
        app->LoadPreferences();
        // Points the app's default folder at the test's temporary folder, where saved files and
        // the labels folder land.
        app->m_strDefaultFolder = folder.Path().string();
        doc = std::make_unique<CDravikDoc>(*app, prompter, files, &recent);
        frame = std::make_unique<CMainFrame>(
            CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")},
            false);
        frame->Create();
        // Starts every test on a new, empty document, once the window exists.
        doc->OnFileNew();
    }
    // Destroys the frame, then the document, then the app, each before the object it was built on.
    ~FrameTest() override {
        frame.reset();
        doc.reset();
        app.reset();
    }

    TestSettingsBar& Bar() { return frame->SettingsBar(); }
    // Each tick advances the virtual clock 100 ms and runs the frame's timer handler once, so
    // Tick(20) is two seconds of device time.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(100);
            frame->OnTimer();
        }
    }
    bool Enabled(int id) { return frame->Action(id)->isEnabled(); }
    // Qt emits activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted by hand to act like a user's pick.
    void Choose(int type) {
        Bar().TypeCombo()->setCurrentIndex(type);
        emit Bar().TypeCombo()->activated(type);
    }

    VirtualClock clock{50000, 1700000000};
    TempFolder folder;
    std::unique_ptr<SimulatedAnalyzer> sim;
    std::unique_ptr<SimulatorUsbLibrary> usb;
    RecordingPrompter prompter;
    ScriptedFileDialogs files;
    ScriptedModalDialogs dialogs;
    MemorySettingsStore store;
    RecentFileList recent;
    std::unique_ptr<CDravikApp> app;
    std::unique_ptr<CDravikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};
