#include "tests/control/ControlFixture.h"

#include <cmath>
#include <sstream>

#include "control/AppMessages.h"
#include "device/Conversions.h"
#include "device/DeviceProtocol.h"
#include "tests/support/Checked.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace P = DeviceProtocol;

TEST_F(ControlTest, SettlingDelayThenOneSampleASecondFromKeyOne) {
    Connect();
    ASSERT_TRUE(Start());
    const int refreshes = frame->readoutRefreshes;
    Tick(1);
    EXPECT_EQ(frame->readoutRefreshes, refreshes + 1);  // the elapsed seconds become 0
    Tick(53);
    EXPECT_EQ(frame->readoutRefreshes, refreshes + 1);  // the readouts freeze for five seconds
    EXPECT_TRUE(Keys().empty());
    Tick(1);  // 5.5 s after Start
    EXPECT_EQ(Keys(), std::vector<int>{1});
    Tick(90);
    EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), P::kFan | P::kLed1 | P::kLed2);
}

TEST_F(ControlTest, CutoffStopsTheTestAndTheFanRunsOn) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.battery = BatteryModel(NiMH, 4, 0.2);
    Build(options);
    SetBar(NiMH, 4, 0.2f, 0.5f, 3.6f);
    Connect();
    ASSERT_TRUE(Start());
    while (Running()) Tick();
    const TestRun& t = *doc->Current();
    ASSERT_GT(t.samples.size(), 100u);
    EXPECT_LE(double{LAST_OF(t.samples).volts}, 3.6);  // copied: packed volts lie unaligned
    for (std::size_t i = 0; i + 1 < t.samples.size(); ++i) ASSERT_GT(double{t.samples[i].volts}, 3.6) << i;
    EXPECT_DOUBLE_EQ(t.testedAh, LAST_OF(t.samples).seconds * 0.5 / 3600);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Test Complete");
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Information);
    EXPECT_EQ(frame->nameBox, "");
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & P::kLed2, 0);
    EXPECT_EQ(LAST_OF(frame->runningIcons), false);

    Tick(1780);  // the fan stays on for 180 s after the last running second
    EXPECT_TRUE(sim->Outputs() & P::kFan);
    Tick(30);
    EXPECT_FALSE(sim->Outputs() & P::kFan);
}

TEST_F(ControlTest, DeviceTemperatureAtTheLimitStopsTheTest) {
    sim->HoldInternalTemp(40.0);
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    const float reading = static_cast<float>(app->m_dInternalTempC);
    ASSERT_EQ(static_cast<double>(reading), app->m_dInternalTempC);  // 20 equal readings
    app->m_fMaxInternalTemp = std::nextafter(reading, 1000.0f);
    Tick(20);
    EXPECT_TRUE(Running());
    app->m_fMaxInternalTemp = reading;
    const std::size_t logged = Keys().size();
    Tick(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Keys().size(), logged);  // stopped before logging
    EXPECT_EQ(LAST_OF(prompter.shown).text, AppMessages::k135);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
}

TEST_F(ControlTest, BatteryTemperatureLimitInCelsius) {
    app->m_bTempLimit = true;
    app->m_fTempLimitC = 60.0f;
    sim->HoldBatteryTemp(58.0);
    Connect();
    EXPECT_EQ(app->m_nExtTempOffset, 0);  // the never-calibrated marker went at the first connection
    ASSERT_TRUE(Start());
    Tick(100);
    EXPECT_TRUE(Running());
    sim->HoldBatteryTemp(60.0);  // 140 F, a point of the probe table
    Tick(30);
    EXPECT_FALSE(Running());
    EXPECT_EQ(LAST_OF(prompter.shown).text, AppMessages::k142);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
}

TEST_F(ControlTest, WithoutAProbeTheBatteryLimitIsIgnored) {
    app->m_bTempLimit = true;
    app->m_fTempLimitC = 0.0f;
    sim->SetProbeConnected(false);
    Connect();
    EXPECT_EQ(app->m_dProbeTempC, 999.0);
    ASSERT_TRUE(Start());
    Tick(100);
    EXPECT_TRUE(Running());
}

// Each logged second keeps the current and temperatures the readouts show
// with it; once the probe is out, the battery temperature is absent, not 0.
TEST_F(ControlTest, SamplesKeepTheMeasuredCurrentAndTemperatures) {
    sim->HoldBatteryTemp(31.0);
    Connect();
    ASSERT_TRUE(Start());
    std::size_t checked = 0;
    const auto tickAndCheck = [&](int seconds, bool probe) {
        for (int t = 0; t < seconds * 10; ++t) {
            const std::size_t before = Keys().size();
            Tick();
            if (Keys().size() == before) continue;
            const SampleExtra extra = doc->Current()->samples.Extra(Keys().size() - 1);
            EXPECT_EQ(extra.amps, app->m_dCurrent);
            EXPECT_EQ(extra.deviceC, app->m_dInternalTempC);
            if (probe) EXPECT_EQ(extra.batteryC, app->m_dProbeTempC);
            else EXPECT_TRUE(std::isnan(extra.batteryC)) << extra.batteryC;
            ++checked;
        }
    };
    tickAndCheck(20, true);
    EXPECT_NEAR(doc->Current()->samples.Extra(10).amps, 1.0, 0.05);
    EXPECT_NEAR(doc->Current()->samples.Extra(10).batteryC, 31.0, 1.0);
    sim->SetProbeConnected(false);
    Tick(30);  // the probe's two-second average lets go of the last readings
    tickAndCheck(5, false);
    EXPECT_GT(checked, 18u);
}

// The application hands the document's news to the window's status bar.
TEST_F(ControlTest, ADamagedExtensionBlockIsStatusNews) {
    TestRun run = MakeRun("Cell", {{1, 5.0}});
    run.internalResistance = 0.1;
    std::string bytes = SavedFileOf({run});
    bytes.back() ^= 1;
    const std::string path = folder.File("damaged.bt1");
    WriteFile(path, bytes);
    ASSERT_EQ(doc->OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
    EXPECT_EQ(doc->TestCount(), 1u);
    EXPECT_EQ(frame->statusNews, std::vector<std::string>{TestFileExtension::DamagedNews(path)});
    EXPECT_TRUE(prompter.shown.empty());
}

class RegulationTest : public ControlTest {
protected:
    RegulationTest() {
        SimulatedAnalyzer::Options options = DefaultOptions();
        options.calibration = SimCalibration::Legacy();
        Build(options);
        Connect();
    }
    // One correction from a given state; the DAC the analyzer ends up with.
    int Correct(double requested, double measured, std::int16_t dac) {
        app->m_dRequestedCurrent = requested;
        app->m_dCurrent = measured;
        app->m_nDacSetting = dac;
        app->m_pDevice->SetCurrentDac(static_cast<std::uint16_t>(dac));
        app->RegulateCurrent();
        return sim->Dac();
    }
};

TEST_F(RegulationTest, StepsAQuarterOfTheDifference) {
    // 5.235 A is DAC 410; 5.198 A reads as 407 and 5.1831 A as 406.
    ASSERT_EQ(AmpsToDac(5.198), 407);
    ASSERT_EQ(AmpsToDac(5.1831), 406);
    EXPECT_EQ(Correct(5.235, 5.198, 400), 400);   // 3 counts: nothing
    EXPECT_EQ(Correct(5.235, 5.1831, 400), 401);  // 4 counts: one step
    EXPECT_EQ(Correct(0.333, 0.047, 0), 10);      // 22 counts: 5, raised to 10
    EXPECT_EQ(Correct(0.047, 0.333, 3), 0);       // below 0: 0
    EXPECT_EQ(Correct(5.235, 0.0, 400), 400);     // no measured current: nothing
    EXPECT_EQ(Correct(40.0, 1.0, 2700), AmpsToDac(40.0));  // never beyond the 40 A rating
    EXPECT_EQ(Correct(2.0, 0.5, AmpsToDac(2.5) - 2), AmpsToDac(2.5));  // nor beyond 1.25 x the test current
}

TEST_F(ControlTest, DaCurrentModeUpToThreeAmps) {
    Connect();
    ASSERT_TRUE(app->m_pDevice->IsDaCurrentMode());
    app->m_nLabCalCurrentOffset = 100;
    app->SetTestCurrent(2.9);
    EXPECT_EQ(sim->Dac(), static_cast<int>(3.0 * 64.5 + 62 + 0.5));  // 2.9 A + 100 mA, by the DA calibration
    EXPECT_EQ(app->m_nDacSetting, AmpsToDac(3.0));
    Tick(10);
    EXPECT_NEAR(app->m_dCurrent, 2.9, 0.02);  // the offset is taken off what is shown
    app->m_dCurrent = 1.0;
    app->RegulateCurrent();
    EXPECT_EQ(sim->Dac(), static_cast<int>(3.0 * 64.5 + 62 + 0.5));  // the analyzer regulates itself

    app->SetTestCurrent(3.01);
    EXPECT_EQ(sim->Dac(), AmpsToDac(3.11));  // the table path
    app->m_dCurrent = 2.0;
    app->RegulateCurrent();
    EXPECT_GT(sim->Dac(), AmpsToDac(3.11));
}

TEST_F(ControlTest, ZeroCurrentIsDacZeroWhateverTheOffset) {
    Connect();
    app->m_nLabCalCurrentOffset = 50;
    app->SetTestCurrent(1.0);
    ASSERT_NE(sim->Dac(), 0);
    app->SetTestCurrent(0.0);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(app->m_nDacSetting, 0);
    app->SetTestCurrent(55.0);
    EXPECT_EQ(app->m_dRequestedCurrent, 55.0);
    EXPECT_EQ(sim->Dac(), AmpsToDac(40.05));  // limited to the 40 A rating
}

TEST(ElapsedSeconds, RoundsAndRunsPastTheThirtyTwoBitTick) {
    VirtualClock clock(0xFFFFF000LL);  // 4096 ms before a 32-bit tick would wrap
    RecordingPrompter prompter;
    MemorySettingsStore store;
    SimulatedAnalyzer sim(clock, {});
    SimulatorUsbLibrary usb(sim, clock);
    CDravikApp app(usb, clock, prompter, store);
    app.m_nStartMs = clock.ElapsedMs() + 5000;  // the settling delay
    EXPECT_EQ(app.ElapsedSeconds(), 0);
    clock.Advance(4096);
    EXPECT_EQ(app.ElapsedSeconds(), 0);
    clock.Advance(1403);
    EXPECT_EQ(app.ElapsedSeconds(), 0);
    clock.Advance(1);
    EXPECT_EQ(app.ElapsedSeconds(), 1);
    clock.Advance(60LL * 24 * 3600 * 1000);  // sixty days on
    EXPECT_EQ(app.ElapsedSeconds(), 60LL * 24 * 3600 + 1);
    app.m_nStartMs = 0;  // before any test: the rounded uptime
    EXPECT_EQ(app.ElapsedSeconds(), (clock.ElapsedMs() + 500) / 1000);
}

TEST_F(ControlTest, ProbeMarkerClearsOnlyAtTheFirstConnection) {
    ASSERT_EQ(app->m_nExtTempOffset, 9999);
    Connect();
    EXPECT_EQ(app->m_nExtTempOffset, 0);
    app->m_nExtTempOffset = 9999;
    Tick(20);
    EXPECT_EQ(app->m_dProbeTempC, 999.0);
    app->ConnectDevice();
    EXPECT_EQ(app->m_nExtTempOffset, 9999);
}

// Another USB device coming or going leaves an analyzer that answers, and
// its test, alone.
TEST_F(ControlTest, OtherDevicesComingAndGoingLeaveTheTestRunning) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(70);
    app->OnDeviceChange(DeviceChange::Arrival, true);
    app->OnDeviceChange(DeviceChange::Removal, true);
    EXPECT_TRUE(Running());
    const std::size_t logged = Keys().size();
    Tick(20);
    EXPECT_EQ(Keys().size(), logged + 2);
    EXPECT_TRUE(prompter.shown.empty());

    // Every second report damaged: one of the reads the two events make
    // fails, and neither ends the test.
    FaultPlan faults;
    faults.checksumEvery = 2;
    sim->SetFaults(faults);
    static std::ostringstream quiet;  // the program writes here until it goes
    app->m_pDevice->SetDiagnosticStream(quiet);
    app->OnDeviceChange(DeviceChange::Removal, true);
    app->OnDeviceChange(DeviceChange::Arrival, true);
    EXPECT_TRUE(Running());
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ControlTest, AnArrivalReconnectsAnAnalyzerThatNoLongerAnswers) {
    Connect();
    sim->Unplug();
    sim->Replug();  // back, but it has to identify itself again
    app->OnDeviceChange(DeviceChange::Arrival, true);
    ASSERT_NE(app->m_pDevice, nullptr);
    EXPECT_TRUE(sim->Identified());
    EXPECT_TRUE(sim->Outputs() & P::kLed1);
}

TEST_F(ControlTest, ThreeAttemptsHalfASecondApart) {
    sim->Unplug();
    const std::uint32_t start = clock.TickMs();
    app->ConnectDevice();
    EXPECT_EQ(clock.TickMs() - start, 1500u);
    EXPECT_EQ(frame->waitCursors, 3);
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(app->m_strStatus, "Device not found");
    Tick(10);
    EXPECT_EQ(app->m_dVoltage, 0.0);
    EXPECT_GE(frame->readoutRefreshes, 1);  // the readouts still refresh every second
}

TEST_F(ControlTest, RemovalOfTheAnalyzerDisconnects) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(70);
    sim->Unplug();
    app->OnDeviceChange(DeviceChange::Removal, true);  // some other USB device remains
    EXPECT_FALSE(Running());
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(app->m_strStatus, "Device not found");
    EXPECT_FALSE(Keys().empty());
    EXPECT_TRUE(app->IsReconnecting());
}

// An analyzer that stops answering for good ends the test; the seconds
// without an answer log nothing, and the load is told to stop for the case
// that it still listens.
TEST_F(ControlTest, LastingLossEndsTheTestAndKeepsWhatWasLogged) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    FaultPlan faults;
    faults.noAnswerAfter = 0;
    sim->SetFaults(faults);
    static std::ostringstream quiet;  // the program writes here until it goes
    app->m_pDevice->SetDiagnosticStream(quiet);
    Tick(1);  // may log the fresh polls of the second under way
    const std::vector<int> logged = Keys();
    ASSERT_FALSE(logged.empty());
    Tick(8);
    EXPECT_TRUE(Running());
    EXPECT_EQ(Keys(), logged);  // nine seconds passed, nothing stale logged
    EXPECT_NE(sim->Dac(), 0);
    Tick(1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(app->m_strStatus, "Device not found");
    EXPECT_EQ(Keys(), logged);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), 0);
    ASSERT_EQ(prompter.Texts(), std::vector<std::string>{AppMessages::kAnalyzerLost});
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
    EXPECT_EQ(LAST_OF(frame->statusNews), AppMessages::kReconnecting);
}

TEST_F(ControlTest, CellsAreEstimatedWhenABatteryIsConnected) {
    sim->SetBatteryConnected(false);
    Connect();  // 20 polls with no battery: nothing at the tenth tick
    EXPECT_TRUE(frame->cellsEstimates.empty());
    sim->SetBatteryConnected(true);
    Tick(5);
    ASSERT_EQ(frame->cellsEstimates.size(), 1u);
    EXPECT_NEAR(frame->cellsEstimates[0], 5.68, 0.05);
}

TEST_F(ControlTest, ExitResetsTheAnalyzer) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(20);
    app->StopTest();
    app.reset();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), 0);
}

}  // namespace
