/*
 * Runs the main window end to end on the FrameTest fixture. The tests cover readouts with and
 * without an analyzer, desktop notices at a test's end, and command enabling by test state and
 * focus. They also cover pane cycling, the preference and calibration dialogs, and save, reopen,
 * overlay, close, chart properties, remove-test and print preview. Each test presses the Start
 * button or triggers actions by command id and advances time with Tick. It then reads back widget
 * text, app fields, scripted-dialog records and the settings store.
 */
#include "tests/mainwnd/FrameFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "control/AppMessages.h"
#include "device/AnalyzerDevice.h"
#include "data/TextFormat.h"
#include "data/WattHours.h"
#include "mainwnd/ChartViewWidget.h"
#include "tests/support/RecordingNotifier.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"
#include "tests/support/Checked.h"

namespace {

namespace C = CommandIds;

TEST_F(FrameTest, WindowTitleFollowsTheDocument) {
    // The new document's title, and an initial window height of at most 500 pixels.
    EXPECT_EQ(frame->windowTitle(), "Test - Fennmoor - Ardan");
    EXPECT_LE(frame->height(), 500);
}

TEST_F(FrameTest, ReadoutsWithoutAnAnalyzer) {
    // Unplugging before ConnectDevice leaves the app with no device, so the panel shows the
    // warning and blanks every value.
    sim->Unplug();
    app->ConnectDevice();
    frame->UpdateReadouts();
    ReadoutPanel& r = frame->Readouts();
    EXPECT_FALSE(r.WarningIcon()->isHidden());
    EXPECT_EQ(r.Status()->text(), "Device not found");
    EXPECT_TRUE(r.Voltage()->text().isEmpty());
    EXPECT_TRUE(r.Temp()->text().isEmpty());
    EXPECT_TRUE(r.AmpHr()->text().isEmpty());  // no test started in this run
    EXPECT_TRUE(r.FanIcon()->isHidden());
}

TEST_F(FrameTest, ReadoutsStoppedAndRunning) {
    app->ConnectDevice();
    // Two seconds of ticks fill the readouts from a connected, idle analyzer; idle fields show
    // green, running ones red.
    Tick(20);
    ReadoutPanel& r = frame->Readouts();
    EXPECT_EQ(r.Status()->text(), "Stopped");
    EXPECT_TRUE(r.WarningIcon()->isHidden());
    EXPECT_EQ(r.Voltage()->text(), QString::asprintf("%.2f", app->m_dVoltage));
    EXPECT_EQ(r.Current()->text(), "0.00");
    EXPECT_EQ(r.Watts()->text(), "0.0");
    EXPECT_TRUE(r.WattHr()->text().isEmpty());  // no test yet
    EXPECT_EQ(r.TimeLeft()->text(), "--");
    EXPECT_EQ(r.Voltage()->palette().color(QPalette::Base), QColor(200, 255, 200));
    EXPECT_EQ(r.Status()->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    app->m_bFahrenheit = true;
    app->m_dProbeTempC = 20.0;
    app->m_dProbeTempF = 68.0;
    frame->UpdateReadouts();
    EXPECT_EQ(r.Temp()->text(), QString("68.0\u00b0F"));
    // A value of 999 in both units is what these tests use for no probe, and the readout shows a
    // dash for it.
    app->m_dProbeTempC = app->m_dProbeTempF = 999.0;
    frame->UpdateReadouts();
    EXPECT_EQ(r.Temp()->text(), "-");

    Bar().NameEdit()->setText("Run");
    Bar().CapacityEdit()->setText("0.2");
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    EXPECT_TRUE(Bar().ShowsRunningIcon());
    // After eight seconds of running, the status turns red, the fan icon shows and the current
    // follows the device.
    Tick(80);
    EXPECT_EQ(r.Status()->text(), "RUNNING");
    EXPECT_EQ(r.Voltage()->palette().color(QPalette::Base), QColor(255, 200, 200));
    EXPECT_EQ(r.Status()->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(r.Current()->text(), QString::asprintf("%.2f", app->m_dCurrent));
    EXPECT_FALSE(r.FanIcon()->isHidden());
    // The running test's watt-hours by the one rule, and the time left until
    // its rated 0.2 Ah are drawn at the present current.
    const TestRun& running = *doc->Current();
    ASSERT_FALSE(running.samples.empty());
    EXPECT_EQ(r.WattHr()->text(), QString::asprintf("%.3f", WattHours::Total(running)));
    // Seconds left until 0.2 Ah at the present current, rounded to whole seconds by adding 0.5;
    // for example, 0.15 Ah left at 0.5 A is 0.3 h, or 1080 s.
    const double left = (0.2 - app->AmpHourReadout(&running)) / app->m_dCurrent * 3600;
    EXPECT_EQ(r.TimeLeft()->text(), QString::fromStdString(FormatDuration(static_cast<std::int64_t>(left + 0.5))));

    Bar().StartButton()->click();  // the same button stops
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    const struct {
        int seconds;
        const char* text;
    } ah[] = {{359, "0.100"}, {360, "0.10"}, {0, "0.000"}};
    // Amp-hours from start to stop at 1 A. 359 s is 0.0997 Ah, which is below 0.1 and shown to
    // three places as 0.100. 360 s is exactly 0.1 Ah and is shown to two places as 0.10. Zero
    // shows 0.000.
    for (const auto& c : ah) {
        app->m_nStopMs = app->m_nStartMs + c.seconds * 1000;
        doc->Current()->testAmps = 1.0;
        frame->UpdateReadouts();
        EXPECT_EQ(r.AmpHr()->text(), c.text) << c.seconds;
    }
    EXPECT_EQ(r.TimeLeft()->text(), "--");
}

// Losing the analyzer between tests leaves the settings bar as typed; a
// test it stops clears the name, as every stop of a test does.
TEST_F(FrameTest, LosingTheAnalyzerKeepsTheSettingsTypedForTheNextTest) {
    // Notices at a test's end go to the recording notifier, where they can be counted.
    RecordingNotifier notifier;
    app->SetTestEndNotifier(&notifier);
    app->ConnectDevice();
    Tick(20);
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    Bar().NameEdit()->setText("Next pack");
    // Three seconds unplugged between tests drop the device without touching the typed settings.
    sim->Unplug();
    Tick(30);
    ASSERT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(Bar().NameEdit()->text(), "Next pack");
    EXPECT_EQ(Bar().CellsEdit()->text(), "4");
    EXPECT_EQ(Bar().CapacityEdit()->text(), "0.2");

    sim->Replug();
    // Six seconds after replugging, the device is found again.
    Tick(60);
    ASSERT_NE(app->m_pDevice, nullptr);
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    // Losing the device during a test stops the test and clears the name, as any stop does.
    sim->Unplug();
    Tick(30);
    EXPECT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_TRUE(Bar().NameEdit()->text().isEmpty());
    // Said to the desktop once: for the test the loss stopped, not for the
    // loss between tests.
    ASSERT_EQ(notifier.words.size(), 1u);
    // The summary names the test typed in the bar; the body ends with a watt-hour figure followed
    // by the reason for the stop.
    EXPECT_EQ(FIRST_OF(notifier.words).summary, "Test Next pack stopped");
    EXPECT_TRUE(FIRST_OF(notifier.words).body.ends_with("Wh. The Ardan device stopped answering."))
        << FIRST_OF(notifier.words).body;
}

// A test the user stops needs no word; with the preference off, none at all.
TEST_F(FrameTest, TheWordOfATestsEndFollowsItsPreference) {
    RecordingNotifier notifier;
    app->SetTestEndNotifier(&notifier);
    app->ConnectDevice();
    Tick(20);
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    // Types the name on each run because every stop clears it, then runs for ten seconds.
    const auto run = [&] {
        Bar().NameEdit()->setText("Pack");
        Bar().StartButton()->click();
        ASSERT_EQ(app->GetTestState(), TestState::Running);
        Tick(100);
    };
    run();
    // A stop made by the user sends no notice, even with the preference on.
    Bar().StartButton()->click();
    EXPECT_TRUE(notifier.words.empty());

    EXPECT_EQ(store.values["Prefs/NotifyTestEnd"], "");
    // Turning the preference off and saving writes "0"; a later loss of the device then sends no
    // notice either.
    app->m_bNotifyTestEnd = false;
    app->SavePreferences();
    EXPECT_EQ(store.values["Prefs/NotifyTestEnd"], "0");
    run();
    sim->Unplug();
    Tick(30);
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_TRUE(notifier.words.empty());
}

TEST_F(FrameTest, CommandsFollowTheTestState) {
    app->ConnectDevice();
    Tick(20);
    frame->UpdateCommandUI();
    // Commands allowed only while no test runs: the file commands and Start.
    const int notRunning[] = {C::kFileNew, C::kFileOverlay, C::kFileOpen, C::kFileSave, C::kFileSaveAs, C::kFileExport,
                              C::kTestStart};
    for (int id : notRunning) EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(C::kTestStop));
    EXPECT_FALSE(Enabled(C::kEditUndo));
    EXPECT_TRUE(Enabled(C::kFileClose));
    EXPECT_TRUE(Enabled(C::kEditCalibrateTemp));

    Bar().NameEdit()->setText("Run");
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    frame->Action(C::kTestStart)->trigger();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    for (int id : notRunning) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(C::kTestStop));
    EXPECT_TRUE(Enabled(C::kFileClose));
    EXPECT_TRUE(Enabled(C::kEditPreferences));
    frame->Action(C::kTestStop)->trigger();
    EXPECT_TRUE(Enabled(C::kTestStart));

    // Without a device, temperature calibration is disabled.
    sim->Unplug();
    app->ConnectDevice();
    frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(C::kEditCalibrateTemp));
}

TEST_F(FrameTest, EditCommandsServeEditBoxes) {
    frame->show();
    QApplication::setActiveWindow(frame.get());
    // The clipboard holds "7", so Paste is enabled in a writable edit box, and later the paste
    // replaces the capacity box's selected text.
    QApplication::clipboard()->setText("7");
    QLineEdit* name = Bar().NameEdit();
    name->setText("Pack");
    name->setFocus();
    name->selectAll();
    frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(C::kEditCopy));
    EXPECT_TRUE(Enabled(C::kEditCut));
    EXPECT_TRUE(Enabled(C::kEditPaste));
    name->deselect();
    frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(C::kEditCopy));

    frame->Readouts().Voltage()->setFocus();  // read-only
    frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(C::kEditPaste));
    // The chart takes focus only once its policy is strong. While it has focus, Copy and Paste are
    // off, since it is not an edit box.
    frame->ChartView().setFocusPolicy(Qt::StrongFocus);
    frame->ChartView().setFocus();
    frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(C::kEditCopy));
    EXPECT_FALSE(Enabled(C::kEditPaste));

    Bar().CapacityEdit()->setFocus();
    Bar().CapacityEdit()->selectAll();
    frame->UpdateCommandUI();
    // Paste acts on the focused edit box and replaces its whole selection with the clipboard's 7.
    frame->Action(C::kEditPaste)->trigger();
    EXPECT_EQ(Bar().CapacityEdit()->text(), "7");
    frame->hide();
}

TEST_F(FrameTest, F6MovesBetweenThePanes) {
    frame->show();
    QApplication::setActiveWindow(frame.get());
    Bar().CellsEdit()->setFocus();
    // F6 cycles from the settings bar to the chart, then the readouts, then back to the bar's name
    // edit; Previous pane goes the other way.
    frame->Action(C::kNextPane)->trigger();
    EXPECT_EQ(QApplication::focusWidget(), &frame->ChartView());
    frame->Action(C::kNextPane)->trigger();
    EXPECT_EQ(QApplication::focusWidget(), frame->Readouts().Voltage());
    frame->Action(C::kNextPane)->trigger();
    EXPECT_EQ(QApplication::focusWidget(), Bar().NameEdit());
    frame->Action(C::kPreviousPane)->trigger();
    EXPECT_EQ(QApplication::focusWidget(), frame->Readouts().Voltage());
    EXPECT_EQ(frame->Action(C::kNextPane)->shortcut(), QKeySequence("F6"));
    frame->hide();
}

TEST_F(FrameTest, PreferencesWithAndWithoutAProbe) {
    app->m_bTempLimit = true;
    app->m_dProbeTempC = 999.0;  // no probe
    // Starts from the values last shown, then asks for Celsius (1) and a stop at a temperature.
    dialogs.preferences = dialogs.preferencesShown;
    dialogs.preferences->temperatureUnits = 1;
    dialogs.preferences->stopAtTemperature = true;
    frame->OnPreferences();
    EXPECT_FALSE(dialogs.preferencesShown.probePresent);
    EXPECT_FALSE(app->m_bTempLimit);  // no probe: the limit goes off
    // The limit, turned off because there is no probe, is saved at once as "0".
    EXPECT_EQ(store.values["Prefs/TempLimit"], "0");

    app->m_dProbeTempC = 21.0;
    dialogs.preferences->probePresent = true;
    // With a probe present, a 50 degree Celsius limit is kept and converted: 50 * 9/5 + 32 = 122
    // F.
    dialogs.preferences->temperatureLimit = 50;
    frame->OnPreferences();
    EXPECT_TRUE(app->m_bTempLimit);
    EXPECT_FLOAT_EQ(app->m_fTempLimitC, 50.0f);
    EXPECT_FLOAT_EQ(app->m_fTempLimitF, 122.0f);
    // In Fahrenheit (0), a 140 F limit gives (140 - 32) * 5/9 = 60 C.
    dialogs.preferences->temperatureUnits = 0;
    dialogs.preferences->temperatureLimit = 140;
    frame->OnPreferences();
    EXPECT_TRUE(app->m_bFahrenheit);
    EXPECT_FLOAT_EQ(app->m_fTempLimitC, 60.0f);
    EXPECT_EQ(dialogs.preferencesShown.temperatureLimit, 50.0f);  // shown in the unit it was in
}

TEST_F(FrameTest, ProbeCalibrationOffset) {
    sim->HoldBatteryTemp(19.5);  // 67.1 F: a raw count of 460
    app->ConnectDevice();
    Tick(20);
    ASSERT_EQ(app->m_pDevice->GetProbeCount(), 460);
    dialogs.calibrateFahrenheit = 68.0f;
    // The scripted dialog answers 68 F. The stored offset is the difference of two raw counts,
    // negative here, and it is saved at once; the dialog was shown the probe's 19.5 C.
    frame->OnCalibrateTemp();
    EXPECT_EQ(app->m_nExtTempOffset, 453 - 460);
    EXPECT_EQ(store.values["Prefs/ExtTempOffset"], "-7");
    EXPECT_FLOAT_EQ(dialogs.shownCelsius, 19.5f);

    dialogs.calibrateFahrenheit.reset();  // cancelled: nothing changes
    app->m_nExtTempOffset = 3;
    frame->OnCalibrateTemp();
    EXPECT_EQ(app->m_nExtTempOffset, 3);

    dialogs.labOffset = -40;
    // Lab calibration stores its current offset and saves it under its own key.
    frame->OnLabCalibrate();
    EXPECT_EQ(app->m_nLabCalCurrentOffset, -40);
    EXPECT_EQ(store.values["Prefs/LabCalCurrentOffset"], "-40");
}

TEST_F(FrameTest, AboutAndMissingHelp) {
    // No device was ever connected, so About reports none.
    frame->OnAbout();
    EXPECT_EQ(dialogs.aboutVersion, "Fennmoor - Ardan Version 1.0.8.1");
    EXPECT_EQ(dialogs.aboutDevice, "not connected");
    // Help points at a folder that does not exist, so Contents shows the AppMessages::k139 message
    // with an exclamation icon instead of a viewer.
    frame->Action(C::kHelpContents)->trigger();
    EXPECT_EQ(LAST_OF(prompter.shown).text, AppMessages::k139);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Exclamation);
}

// From the settings bar to a saved, reopened and overlaid chart.
TEST_F(FrameTest, EndToEndRunSaveReopenOverlay) {
    app->ConnectDevice();
    Tick(20);
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    Bar().AmpsEdit()->setText("0.5");
    Bar().NameEdit()->setText("First");
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    // Ticks until the run ends by itself, capped at 40000 ticks, which is 4000 virtual seconds;
    // drawing 0.2 Ah at 0.5 A takes 1440 s, well inside the cap.
    for (int i = 0; i < 40000 && app->GetTestState() == TestState::Running; ++i) Tick();
    ASSERT_EQ(app->GetTestState(), TestState::Stopped);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Test Complete");
    EXPECT_TRUE(Bar().IsTestNameEmpty());
    const TestRun& first = *doc->Current();
    // More than 0.15 Ah must have been measured before the automatic stop.
    EXPECT_GT(first.testedAh, 0.15);

    // The scripted file dialog supplies the save path. Saving renames the test after the file,
    // "first", and clears the modified flag.
    files.Choose(folder.File("first.bt1"));
    frame->Action(C::kFileSave)->trigger();
    EXPECT_EQ(Bar().NameEdit()->text(), "first");
    EXPECT_FALSE(doc->IsModified());

    // A fresh battery for a second test, saved on its own file.
    sim->Battery().SetDrawnAh(0);
    // Three seconds pass with a full simulated battery before the second test starts.
    Tick(30);
    Bar().NameEdit()->setText("Second");
    dialogs.previousTest = 1054;  // discard the first from the chart
    Bar().StartButton()->click();
    ASSERT_EQ(app->GetTestState(), TestState::Running);
    // Twenty seconds of running; then the same button stops the test and it is saved to its own
    // file.
    Tick(200);
    Bar().StartButton()->click();
    files.Choose(folder.File("second.bt1"));
    frame->Action(C::kFileSave)->trigger();

    files.Choose(folder.File("first.bt1"));
    // Opening replaces the chart's tests with the one in the file. Overlay adds the second file's
    // test to it, and the title takes that file's name.
    frame->Action(C::kFileOpen)->trigger();
    ASSERT_EQ(doc->TestCount(), 1u);
    EXPECT_EQ(doc->Current()->name, "first");  // the file holds the name the chart showed
    files.Choose(folder.File("second.bt1"));
    frame->Action(C::kFileOverlay)->trigger();
    ASSERT_EQ(doc->TestCount(), 2u);
    EXPECT_EQ(frame->windowTitle(), "second.bt1 - Fennmoor - Ardan");
    // Resizing and grabbing paints the two-test chart, after which its legend is on.
    frame->ChartView().resize(800, 500);
    frame->ChartView().grab();
    EXPECT_TRUE(frame->ChartView().View().m_bShowLegend);
}

TEST_F(FrameTest, ClosingDuringATestStopsItAndCanBeCancelled) {
    frame->show();
    app->ConnectDevice();
    Tick(20);
    Bar().NameEdit()->setText("Run");
    Choose(NiMH);
    Bar().CellsEdit()->setText("4");
    Bar().CapacityEdit()->setText("0.2");
    Bar().StartButton()->click();
    Tick(80);
    ASSERT_FALSE(doc->Current()->samples.empty());
    prompter.answers = {Prompter::Answer::Cancel};
    // Cancel at the save prompt keeps the window open, but the test has already been stopped and
    // stays stopped.
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(app->GetTestState(), TestState::Stopped);
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Save changes to Run.bt1?");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(doc->TestCount(), 1u);

    // The stop ran once: however long after it the window closes, and while
    // it asks to save, the readouts stay as they were at the stop.
    const QString ampHours = frame->Readouts().AmpHr()->text();
    Tick(6000);
    EXPECT_EQ(frame->Readouts().AmpHr()->text(), ampHours);
    QString asked;
    // Runs while the save prompt is open: another minute passes, and the readout is read from
    // inside the prompt.
    prompter.whileOpen = [&](const std::string&) {
        Tick(600);
        asked = frame->Readouts().AmpHr()->text();
    };
    prompter.answers = {Prompter::Answer::No};
    EXPECT_TRUE(frame->close());
    prompter.whileOpen = nullptr;
    EXPECT_EQ(asked, ampHours);
    // Closing saves the window placement and the save-position preference to the store.
    EXPECT_FALSE(store.values["Window/Main"].empty());
    EXPECT_EQ(store.values["Prefs/SaveWindowPos"], "1");
}

TEST_F(FrameTest, ChartPropertiesAndRemoveTestMenu) {
    // Three tests, two of them with one sample each, give a remove-test submenu of three items,
    // added last to the Test menu.
    WriteFile(folder.File("three.bt1"), FileOf({MakeRun("A", {{1, 5.0}}), MakeRun("B", {{1, 5.0}}), MakeRun("C")}));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("three.bt1")), DocumentBase::OpenOutcome::Opened);
    frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(C::kChartProperties));
    QMenu* remove = frame->RemoveTestMenuShown();
    ASSERT_NE(remove, nullptr);
    ASSERT_EQ(remove->actions().size(), 3);
    EXPECT_EQ(remove->actions()[1]->text(), "B");
    EXPECT_EQ(LAST_OF(frame->TestMenu()->actions()), remove->menuAction());
    // Removing B leaves two tests; removing the first of those leaves one, and with one test no
    // submenu is offered.
    remove->actions()[1]->trigger();
    EXPECT_EQ(doc->TestCount(), 2u);
    remove = frame->RemoveTestMenuShown();
    ASSERT_NE(remove, nullptr);
    remove->actions()[0]->trigger();
    EXPECT_EQ(frame->RemoveTestMenuShown(), nullptr);  // one test left: no submenu

    CDravikView& view = frame->ChartView().View();
    const double top = view.m_dVoltTop;
    const float end = view.m_fAmpHrRight;
    // Scripted OK values. The effects checked below are manual scaling, a title hidden because it
    // is empty, legend on, gridlines off, a 12 V top and a 0.5 Ah left edge.
    dialogs.chartProperties = CChartPropertiesDialog::Values{false, true, true, "", 12.0, 3.0, 2.0f, 0.5f};
    frame->Action(C::kChartProperties)->trigger();
    EXPECT_EQ(dialogs.chartPropertiesShown.voltTop, top);  // filled from the view
    EXPECT_EQ(dialogs.chartPropertiesShown.ampHrEnd, end);
    EXPECT_TRUE(dialogs.chartPropertiesShown.showGridlines);
    EXPECT_FALSE(dialogs.chartPropertiesRunning);
    EXPECT_FALSE(view.m_bAutomatic);
    EXPECT_FALSE(view.m_bShowTitle);  // an empty title hides it
    EXPECT_TRUE(view.m_bShowLegend);
    EXPECT_FALSE(view.m_bShowGridlines);
    EXPECT_EQ(view.m_dVoltTop, 12.0);
    EXPECT_EQ(view.m_fAmpHrLeft, 0.5f);
    // Closing the file leaves an empty chart, which returns to automatic scaling and disables
    // Chart Properties.
    doc->OnFileClose();
    EXPECT_TRUE(view.m_bAutomatic);  // an empty chart is automatic again
    frame->UpdateCommandUI();
    EXPECT_FALSE(Enabled(C::kChartProperties));
}

TEST_F(FrameTest, PrintPreviewPaintsThePages) {
    WriteFile(folder.File("t.bt1"), FileOf({MakeRun("A", {{1, 5.0}, {60, 4.9}})}));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("t.bt1")), DocumentBase::OpenOutcome::Opened);
    // Printing goes to a PDF in the temporary folder, so the preview's painting can be checked by
    // the file's size.
    frame->Printer().setOutputFormat(QPrinter::PdfFormat);
    frame->Printer().setOutputFileName(QString::fromStdString(folder.File("preview.pdf")));
    frame->Action(C::kFilePrintPreview)->trigger();
    EXPECT_EQ(dialogs.previews, 1);
    EXPECT_GT(std::filesystem::file_size(folder.File("preview.pdf")), 1000u);
    // Print Labels uses the app's default folder, which the fixture set to the temporary folder.
    frame->Action(C::kFilePrintLabels)->trigger();
    EXPECT_EQ(dialogs.labelsFolder, folder.Path().string());
}

}  // namespace
