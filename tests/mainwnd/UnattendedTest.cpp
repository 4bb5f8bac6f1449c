#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "control/CDravikApp.h"
#include "data/CDravikDoc.h"
#include "data/RecentFileList.h"
#include "data/TextFormat.h"
#include "data/WattHours.h"
#include "device/DeviceProtocol.h"
#include "mainwnd/CMainFrame.h"
#include "mainwnd/ReadoutPanel.h"
#include "mainwnd/TestSettingsBar.h"
#include "platform/qt/DeferredPrompter.h"
#include "platform/qt/QtPrompter.h"
#include "platform/time/TimeLapse.h"
#include "platform/time/VirtualClock.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"
#include "tests/support/Checked.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/ScriptedModalDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

namespace P = DeviceProtocol;

// The window with its message boxes held back during the tick, as the
// program runs it; `boxes` is what finally shows them.
template <typename Boxes>
class Unattended : public ::testing::Test {
protected:
    Unattended() { Build(1.0); }
    // With a time lapse, the program and the simulated battery run on its
    // clock, and `clock` is the host's.
    void Build(double speed) {
        frame.reset();
        doc.reset();
        app.reset();
        lapse = speed != 1.0 ? std::make_unique<TimeLapse>(clock, speed) : nullptr;
        Clock& program = lapse ? lapse->ProgramClock() : static_cast<Clock&>(clock);
        SimulatedAnalyzer::Options options;
        options.battery = BatteryModel(NiMH, 4, 0.05);
        sim = std::make_unique<SimulatedAnalyzer>(program, options);
        usb = std::make_unique<SimulatorUsbLibrary>(*sim, program);
        app = std::make_unique<CDravikApp>(*usb, program, prompter, store);
        app->LoadPreferences();
        app->m_strDefaultFolder = folder.Path().string();
        doc = std::make_unique<CDravikDoc>(*app, prompter, files, &recent);
        frame = std::make_unique<CMainFrame>(CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent,
                                                                  nullptr, folder.File("no-help"), &prompter,
                                                                  lapse.get()},
                                             false);
        frame->Create();
        doc->OnFileNew();
    }
    ~Unattended() override {
        frame.reset();
        doc.reset();
        app.reset();
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(100);
            frame->OnTimer();
        }
    }
    void StartTest() {
        app->ConnectDevice();
        Tick(20);
        TestSettingsBar& bar = frame->SettingsBar();
        bar.NameEdit()->setText("Pack");
        bar.TypeCombo()->setCurrentIndex(NiMH);
        emit bar.TypeCombo()->activated(NiMH);
        bar.CellsEdit()->setText("4");
        bar.CapacityEdit()->setText("0.05");
        bar.AmpsEdit()->setText("0.25");
        bar.StartButton()->click();
        ASSERT_EQ(app->GetTestState(), TestState::Running);
    }

    VirtualClock clock{50000, 1700000000};
    std::unique_ptr<TimeLapse> lapse;
    TempFolder folder;
    std::unique_ptr<SimulatedAnalyzer> sim;
    std::unique_ptr<SimulatorUsbLibrary> usb;
    Boxes boxes;
    DeferredPrompter prompter{boxes};
    ScriptedFileDialogs files;
    ScriptedModalDialogs dialogs;
    MemorySettingsStore store;
    RecentFileList recent;
    std::unique_ptr<CDravikApp> app;
    std::unique_ptr<CDravikDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

using RealBoxes = Unattended<QtPrompter>;
using RecordedBoxes = Unattended<RecordingPrompter>;

// "Test Complete" waits for the tick to end; while it is open the ticks go
// on: the readouts say Stopped and 0.00 A, and the fan's run-on ends.
TEST_F(RealBoxes, TheTickGoesOnWhileTheTestCompleteBoxIsOpen) {
    StartTest();
    for (int i = 0; i < 20000 && app->GetTestState() == TestState::Running; ++i) Tick();
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_EQ(prompter.Waiting(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // not inside the tick

    QString shownText;
    QString status;
    QString current;
    bool fanOff = false;
    // Runs inside the box's own loop: the box is open while the ticks go on.
    std::function<void()> whileOpen = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(10, whileOpen);
            return;
        }
        shownText = box->text();
        Tick(20);
        status = frame->Readouts().Status()->text();
        current = frame->Readouts().Current()->text();
        Tick(1800);
        fanOff = (sim->Outputs() & P::kFan) == 0;
        box->button(QMessageBox::Ok)->click();
    };
    QTimer::singleShot(0, whileOpen);
    QApplication::processEvents();
    EXPECT_EQ(shownText, "Test Complete");
    EXPECT_EQ(status, "Stopped");
    EXPECT_EQ(current, "0.00");
    EXPECT_TRUE(fanOff);
    EXPECT_EQ(prompter.Waiting(), 0u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(RecordedBoxes, QuestionsAreNotHeldAndMessagesComeInTheirOrder) {
    prompter.Hold();
    prompter.Message("first", Prompter::Icon::Stop);
    EXPECT_EQ(prompter.Show("asked?", Prompter::Icon::Exclamation, Prompter::Buttons::YesNo), Prompter::Answer::No);
    prompter.Message("second", Prompter::Icon::Information);
    prompter.Release();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"asked?"});
    QApplication::processEvents();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"asked?", "first", "second"}));
}

// A signal to end: stopped as Stop stops, settings and placement written,
// nothing asked, the test kept for its recovery, no new test startable.
TEST_F(RecordedBoxes, AnEndSignalStopsTheTestAndAsksNothing) {
    StartTest();
    Tick(100);
    bool ended = false;
    QObject::connect(frame.get(), &CMainFrame::Ended, [&] { ended = true; });
    const std::size_t boxesBefore = boxes.shown.size();
    frame->EndForSignal();
    EXPECT_TRUE(ended);
    EXPECT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & P::kLed2, 0);
    EXPECT_EQ(boxes.shown.size(), boxesBefore);
    EXPECT_EQ(store.values.count("Window/Main"), 1u);
    EXPECT_EQ(store.values["Test/Name"], "Pack");
    EXPECT_EQ(store.values.count("Prefs/LabCalCurrentOffset"), 1u);
    ASSERT_EQ(doc->TestCount(), 1u);
    EXPECT_TRUE(doc->IsModified());
    frame->SettingsBar().NameEdit()->setText("Next");
    app->StartTest();
    EXPECT_EQ(app->GetTestState(), TestState::Stopped);
}

// A time lapse: the window's ticks come 300 times as often, each 100 ms of
// the program's time, so the chart and the tested capacity are those of the
// simulated battery.
TEST_F(RecordedBoxes, ATimeLapseTestsTheSimulatedCapacity) {
    Build(300);
    RecordingNotifier notifier;
    app->SetTestEndNotifier(&notifier);
    const std::int64_t programStart = lapse->ProgramClock().ElapsedMs();
    clock.Advance(1);
    frame->OnTimer();
    EXPECT_EQ(lapse->ProgramClock().ElapsedMs() - programStart, 300);  // three ticks for a host millisecond
    StartTest();
    const std::int64_t startedAt = clock.WallSeconds();
    std::int64_t hostMs = 0;
    for (; hostMs < 10000 && app->GetTestState() == TestState::Running; ++hostMs) {
        clock.Advance(1);
        frame->OnTimer();
    }
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    // A word to the desktop: the test's name, what it gave, why it stopped.
    ASSERT_EQ(notifier.words.size(), 1u);
    EXPECT_EQ(FIRST_OF(notifier.words).summary, "Test Pack stopped");
    const std::string body = FIRST_OF(notifier.words).body;
    double ah = 0, wh = 0;
    ASSERT_EQ(std::sscanf(body.c_str(), "%lf Ah, %lf Wh.", &ah, &wh), 2) << body;
    EXPECT_NEAR(ah, doc->Current()->testedAh, 0.005);
    EXPECT_GE(wh, ah * 4 * 1.0 - 0.01);  // four cells between 1.0 and 1.4 V
    EXPECT_LE(wh, ah * 4 * 1.4 + 0.01);
    // The watt-hours of the program's one rule, as the readouts and the test table show them.
    EXPECT_TRUE(body.starts_with(Format("%.2f Ah, %.2f Wh.", doc->Current()->testedAh, WattHours::Total(*doc->Current()))))
        << body;
    EXPECT_TRUE(body.ends_with(" Wh. It reached its cutoff voltage.")) << body;
    // Stamped with the real time of Start, not hours ahead with the lapse.
    EXPECT_EQ(doc->Current()->startTime, startedAt);
    EXPECT_LE(app->m_tStop - startedAt, 10);
    // Twelve minutes of the battery in a few seconds of the host's.
    EXPECT_LT(hostMs, 5000);
    EXPECT_NEAR(doc->Current()->testedAh, 0.05, 0.05 * 0.05);
    EXPECT_EQ(doc->Current()->samples.size(), static_cast<std::size_t>(LAST_OF(doc->Current()->samples).seconds));
}

}  // namespace
