#include "tests/control/ControlFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "chart/RemoveTestMenu.h"
#include "control/AppMessages.h"
#include "device/Conversions.h"
#include "device/DeviceProtocol.h"
#include "platform/unattended/GuardianTakeover.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeGuardian.h"
#include "tests/support/FakePowerInhibitor.h"
#include "tests/support/ScriptedUsbLibrary.h"

namespace {

namespace P = DeviceProtocol;

// What keeps a test safe when nobody watches: the guardian, sleep held off,
// reconnection, the regulation's ceiling, the clocks.
class SafetyTest : public ControlTest {
protected:
    SafetyTest() { Attach(); }
    // The program outlives these in the base: it must not reach them as it goes.
    ~SafetyTest() override {
        if (!app) return;
        app->SetGuardian(nullptr);
        app->SetPowerInhibitor(nullptr);
    }
    void Attach() {
        app->SetGuardian(&guardian);
        app->SetPowerInhibitor(&inhibitor);
    }
    void Rebuild(SimulatedAnalyzer::Options options) {
        Build(std::move(options));
        Attach();
    }
    // The analyzer drawing current with nobody telling it otherwise.
    void DriveDirectly(std::uint16_t dac) {
        std::uint8_t frame[P::kFrameSize] = {P::kSetDac, static_cast<std::uint8_t>(dac & 0xff),
                                             static_cast<std::uint8_t>(dac >> 8)};
        frame[P::kFrameSize - 1] = P::Checksum(frame, P::kFrameSize - 1);
        sim->Write(frame, sizeof frame);
        ASSERT_EQ(sim->Dac(), dac);
    }
    void StopAnswering() {
        FaultPlan faults;
        faults.noAnswerAfter = 0;
        sim->SetFaults(faults);
        if (app->m_pDevice) app->m_pDevice->SetDiagnosticStream(quiet);
    }

    FakeGuardian guardian;
    FakePowerInhibitor inhibitor;
    std::ostringstream quiet;
};

TEST_F(SafetyTest, TheGuardianIsArmedBeforeTheLoadIsOnAndDisarmedOnceItIsOff) {
    Connect();
    int dacAtArming = -1;
    guardian.onArm = [&] { dacAtArming = sim->Dac(); };
    ASSERT_TRUE(Start());
    EXPECT_EQ(dacAtArming, 0);
    EXPECT_TRUE(guardian.Armed());
    EXPECT_NE(sim->Dac(), 0);
    Tick(80);
    app->StopTest();
    EXPECT_EQ(guardian.events, (std::vector<std::string>{"arm  2143", "disarm"}));
    EXPECT_EQ(inhibitor.events, (std::vector<std::string>{"take A battery test is running", "release"}));
}

// Until the analyzer confirms 0 A the guardian stays armed: a program that
// ends now leaves the load to it.
TEST_F(SafetyTest, ALostAnalyzerKeepsTheGuardianArmedUntilItAnswersAgain) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    StopAnswering();
    Tick(10);
    ASSERT_FALSE(Running());
    EXPECT_TRUE(guardian.Armed());
    EXPECT_EQ(inhibitor.events, std::vector<std::string>{"take A battery test is running"});
    EXPECT_TRUE(app->IsReconnecting());

    sim->SetFaults({});
    DriveDirectly(500);  // as though the frames of the loss had not arrived
    Tick(45);
    EXPECT_EQ(app->m_pDevice, nullptr);  // attempts come every few seconds
    Tick(10);
    ASSERT_NE(app->m_pDevice, nullptr);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
    EXPECT_EQ(LAST_OF(inhibitor.events), "release");
    EXPECT_FALSE(app->IsReconnecting());
    EXPECT_EQ(LAST_OF(frame->statusNews), AppMessages::kReconnected);
    const auto texts = prompter.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), AppMessages::kAnalyzerLost), 1);
}

// A stop whose 0 A the analyzer did not confirm goes again each second until
// it is confirmed, while the analyzer answers polls as ever.
TEST_F(SafetyTest, AnUnconfirmedStopIsSentAgainUntilItIsConfirmed) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    StopAnswering();
    app->StopTest();
    EXPECT_TRUE(guardian.Armed());
    EXPECT_EQ(LAST_OF(frame->statusNews), AppMessages::kZeroUnconfirmed);
    sim->SetFaults({});
    DriveDirectly(500);  // as though the stop's frame had not arrived
    Tick(11);
    ASSERT_NE(app->m_pDevice, nullptr);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
}

// The analyzer lost while Start's questions are open: no test starts on it.
TEST_F(SafetyTest, AnAnalyzerLostDuringStartsQuestionsStartsNothing) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    app->StopTest();
    frame->nameBox = "Second";
    frame->whilePreviousTestDialogIsOpen = [this] {
        StopAnswering();
        Tick(10);
    };
    app->StartTest();
    EXPECT_FALSE(Running());
    EXPECT_FALSE(guardian.Armed());
    EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::k137);
}

// A guardian killed during the test is replaced at the next tick, with the
// test's recording and analyzer; one gone after an unconfirmed stop is
// replaced too, and told of the stop.
TEST_F(SafetyTest, AGuardianGoneWhileArmedIsReplacedAtTheNextTick) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    guardian.gone = true;
    Tick(1);
    ASSERT_EQ(guardian.events.size(), 2u);
    EXPECT_EQ(guardian.events[1], guardian.events[0]);  // "arm" with the same recording and serial
    EXPECT_EQ(LAST_OF(frame->statusNews), AppMessages::kGuardianReplaced);

    StopAnswering();
    app->StopTest();
    ASSERT_TRUE(guardian.Armed());
    const std::string stopped = "stopped " + std::to_string(app->m_tStop);
    EXPECT_EQ(LAST_OF(guardian.events), stopped);
    guardian.gone = true;
    Tick(1);
    EXPECT_EQ(guardian.events, (std::vector<std::string>{guardian.events[0], guardian.events[0], stopped,
                                                         "arm  2143", stopped}));
    app.reset();  // while the silent analyzer's diagnostics still have somewhere to go
}

// The watchdog's heartbeat comes from every tick while the guardian is
// armed, also while the analyzer does not answer, and stops with the disarm.
TEST_F(SafetyTest, EveryTickHeartbeatsAnArmedGuardian) {
    Connect();
    Tick(10);
    EXPECT_EQ(guardian.heartbeats, 0);
    ASSERT_TRUE(Start());
    Tick(30);
    StopAnswering();
    Tick(5);
    EXPECT_EQ(guardian.heartbeats, 35);
    sim->SetFaults({});
    app->StopTest();
    ASSERT_FALSE(guardian.Armed());
    Tick(10);
    EXPECT_EQ(guardian.heartbeats, 35);
}

TEST_F(SafetyTest, AttemptsGoOnWhileTheAnalyzerStaysSilent) {
    Connect();
    StopAnswering();
    Tick(10);
    ASSERT_TRUE(app->IsReconnecting());
    const int before = sim->ReportsServed();
    for (int i = 0; i < 4; ++i) Tick(60);
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_TRUE(app->IsReconnecting());
    EXPECT_EQ(sim->ReportsServed(), before);
    EXPECT_TRUE(prompter.shown.empty());  // no test ran: no box
}

TEST_F(SafetyTest, AnExitWithTheAnalyzerSilentLeavesTheGuardianArmed) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    StopAnswering();
    app->StopTest();
    app.reset();
    EXPECT_TRUE(guardian.Armed());
}

TEST_F(SafetyTest, AGuardianThatCannotStartIsSaidAndTheTestRuns) {
    guardian.fails = true;
    inhibitor.fails = true;
    Connect();
    ASSERT_TRUE(Start());
    const std::string noGuardian =
        "The test runs without its guardian (no guardian here): if the program ends unexpectedly, the load stays on.";
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{noGuardian});
    EXPECT_EQ(frame->statusNews, std::vector<std::string>{"Sleep cannot be held off during the test (no login manager)."});
    Tick(80);
    app->StopTest();
    frame->nameBox = "Second";
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame->statusNews.size(), 1u);  // sleep is said once, the guardian each time
    EXPECT_EQ(LAST_OF(prompter.Texts()), noGuardian);
}

struct FollowCase {
    const char* name;
    double driveGain;  // what the load draws of what it is told
    bool stops;
};

class CurrentFollows : public SafetyTest, public ::testing::WithParamInterface<FollowCase> {};

// A load that draws far less than commanded is driven no further than
// 1.25 x the test current, and stopped when even that gives less than half.
TEST_P(CurrentFollows, RegulationStaysBelowItsCeiling) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.calibration = SimCalibration::Legacy();
    options.driveGain = GetParam().driveGain;
    options.battery = BatteryModel(LeadAcid, 6, 20.0);
    Rebuild(options);
    SetBar(LeadAcid, 6, 20.0f, 4.0f, 10.5f);
    Connect();
    ASSERT_TRUE(Start());
    const int ceiling = AmpsToDac(5.0);
    int highest = 0;
    for (int i = 0; i < 400 && Running(); ++i) {
        Tick();
        highest = std::max<int>(highest, sim->Dac());
    }
    EXPECT_LE(highest, ceiling);
    EXPECT_EQ(Running(), !GetParam().stops);
    if (GetParam().stops) {
        EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::kCurrentNotFollowing);
        EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
        EXPECT_EQ(sim->Dac(), 0);
        EXPECT_LT(Keys().size(), 30u);  // about 10 s after reaching the ceiling
    } else {
        EXPECT_TRUE(prompter.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentFollows,
                         ::testing::Values(FollowCase{"ReadsAThird", 0.3, true},
                                           FollowCase{"ReadsSeventyPercent", 0.7, false},
                                           FollowCase{"Follows", 0.97, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WallStep {
    const char* name;
    std::int64_t seconds;
};

class WallClockSteps : public SafetyTest, public ::testing::WithParamInterface<WallStep> {};

// Logging, regulation, the cutoff and the fan run-on keep their pace when
// the wall clock is set back or forward; only the stamps move.
TEST_P(WallClockSteps, ChangeNothingButTheStamps) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.battery = BatteryModel(NiMH, 4, 0.2);
    Rebuild(options);
    SetBar(NiMH, 4, 0.2f, 0.5f, 3.6f);
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    const std::size_t logged = Keys().size();
    clock.StepWall(GetParam().seconds);
    Tick(100);
    EXPECT_EQ(Keys().size(), logged + 10);
    while (Running()) Tick();
    EXPECT_EQ(LAST_OF(prompter.Texts()), "Test Complete");
    const auto keys = Keys();
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(keys[i], static_cast<int>(i) + 1);
    Tick(1780);
    EXPECT_TRUE(sim->Outputs() & P::kFan);
    Tick(30);
    EXPECT_FALSE(sim->Outputs() & P::kFan);
}

INSTANTIATE_TEST_SUITE_P(Cases, WallClockSteps,
                         ::testing::Values(WallStep{"BackAnHour", -3600}, WallStep{"ForwardAnHour", 3600}),
                         [](const auto& info) { return std::string(info.param.name); });

// Outside DA current mode the drive is regulated to the test current; a wall
// clock set back an hour as the test starts must not hold that off.
TEST_F(SafetyTest, RegulationGoesOnWhenTheWallClockIsSetBack) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.calibration = SimCalibration::Legacy();
    options.driveGain = 0.9;
    options.battery = BatteryModel(LeadAcid, 6, 20.0);
    Rebuild(options);
    SetBar(LeadAcid, 6, 20.0f, 4.0f, 10.5f);
    Connect();
    ASSERT_TRUE(Start());
    const int commanded = sim->Dac();
    clock.StepWall(-3600);
    Tick(300);
    EXPECT_GT(sim->Dac(), commanded);
    EXPECT_NEAR(sim->LoadAmps(), 4.0, 0.1);
}

TEST_F(SafetyTest, SuspendedTimeCountsAndIsSaid) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    const int last = LAST_OF(Keys());
    clock.Suspend(10 * 60 * 1000);
    Tick(10);
    const auto keys = Keys();
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys[keys.size() - 1], last + 601);  // the first sample after the sleep
    EXPECT_EQ(LAST_OF(frame->statusNews), "The computer slept for 0:10:00 during the test; the elapsed time includes it.");
}

TEST_F(SafetyTest, DacZeroAtEveryConnectionAndAtExit) {
    Connect();
    DriveDirectly(700);
    app->ConnectDevice();
    EXPECT_EQ(sim->Dac(), 0);
    DriveDirectly(700);
    app.reset();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), 0);
}

TEST_F(SafetyTest, TheBatteryLimitNeedsItsPreferenceAndAutoRangeReturnsAfterATest) {
    sim->HoldBatteryTemp(70.0);
    app->m_fTempLimitC = 60.0f;
    app->m_bTempLimit = false;
    Connect();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(app->m_bAutoRange);
    Tick(100);
    EXPECT_TRUE(Running());
    app->m_bTempLimit = true;
    Tick(10);
    EXPECT_FALSE(Running());
    EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::k142);
    EXPECT_TRUE(app->m_bAutoRange);
}

TEST_F(SafetyTest, TheRunningTestCannotBeRemoved) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    app->StopTest();
    frame->nameBox = "Second";
    ASSERT_TRUE(Start());
    frame->nameBox = "Third";
    app->StopTest();
    // Three tests, the last one running: its entry is off, and removing it
    // by name does nothing.
    frame->nameBox = "Third";
    ASSERT_TRUE(Start());
    Tick(80);
    const auto entries = RemoveTestMenu::Entries(*doc);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_FALSE(entries[2].enabled);
    doc->RemoveTestByName("Third");
    EXPECT_EQ(doc->TestCount(), 3u);
    // Removing another test keeps the samples going into the running one.
    RemoveTestMenu::OnRemoveTest(*doc, entries[0].id);
    ASSERT_EQ(doc->TestCount(), 2u);
    const TestRun* running = doc->Current();
    EXPECT_EQ(running->name, "Third");
    const std::size_t secondSamples = doc->Tests()[0]->samples.size();
    Tick(50);
    EXPECT_EQ(doc->Tests()[0]->samples.size(), secondSamples);
    EXPECT_GT(running->samples.size(), 3u);
}

TEST_F(SafetyTest, ANumberThatIsNoNumberNeverCommandsCurrent) {
    Connect();
    app->SetTestCurrent(std::nan(""));
    EXPECT_EQ(sim->Dac(), 0);
    app->SetTestCurrent(-3.0);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(app->m_dRequestedCurrent, 0.0);
}

struct PrefCase {
    const char* name;
    const char* key;
    const char* text;
    std::function<bool(const CDravikApp&)> holds;
};

class LoadedPreferences : public ::testing::TestWithParam<PrefCase> {};

TEST_P(LoadedPreferences, AreHeldInTheirDialogsRanges) {
    VirtualClock clock;
    RecordingPrompter prompter;
    MemorySettingsStore store;
    SimulatedAnalyzer sim(clock, {});
    SimulatorUsbLibrary usb(sim, clock);
    CDravikApp app(usb, clock, prompter, store);
    store.values[GetParam().key] = GetParam().text;
    app.LoadPreferences();
    EXPECT_TRUE(GetParam().holds(app));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedPreferences,
    ::testing::Values(
        PrefCase{"LabOffsetHigh", "Prefs/LabCalCurrentOffset", "5000",
                 [](const CDravikApp& a) { return a.m_nLabCalCurrentOffset == 100; }},
        PrefCase{"LabOffsetLow", "Prefs/LabCalCurrentOffset", "-5000",
                 [](const CDravikApp& a) { return a.m_nLabCalCurrentOffset == -100; }},
        PrefCase{"LabOffsetInRange", "Prefs/LabCalCurrentOffset", "-37",
                 [](const CDravikApp& a) { return a.m_nLabCalCurrentOffset == -37; }},
        PrefCase{"ProbeOffsetHigh", "Prefs/ExtTempOffset", "50000",
                 [](const CDravikApp& a) { return a.m_nExtTempOffset == 1023; }},
        PrefCase{"ProbeMarkerKept", "Prefs/ExtTempOffset", "9999",
                 [](const CDravikApp& a) { return a.m_nExtTempOffset == 9999; }},
        PrefCase{"LimitOverflows", "Prefs/TempLimitC", "1e999",
                 [](const CDravikApp& a) { return a.m_fTempLimitC == 60.0f; }},
        PrefCase{"LimitTooBigForAFloat", "Prefs/TempLimitF", "1e300",
                 [](const CDravikApp& a) { return a.m_fTempLimitF == 140.0f; }},
        PrefCase{"IdentBytes", "Device/IdentBytes", "01 02 0a FF",
                 [](const CDravikApp& a) {
                     return a.m_identBytes == DeviceIdentity::IdentificationBytes{0x01, 0x02, 0x0A, 0xFF};
                 }},
        PrefCase{"IdentBytesDamaged", "Device/IdentBytes", "01 02 0a",
                 [](const CDravikApp& a) { return a.m_identBytes == DeviceIdentity::kIdentificationBytes; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IdentificationBytes, TheSettingIsWhatTheAnalyzerIsSent) {
    VirtualClock clock;
    RecordingPrompter prompter;
    MemorySettingsStore store;
    ScriptedUsbLibrary usb;
    store.values["Device/IdentBytes"] = "DE:AD:BE:EF";
    CDravikApp app(usb, clock, prompter, store);
    app.LoadPreferences();
    app.ConnectDevice();
    ASSERT_FALSE(usb.frames.empty());
    EXPECT_EQ(usb.frames[0][0], P::kIdentify);
    EXPECT_EQ(std::vector<std::uint8_t>(usb.frames[0].begin() + 1, usb.frames[0].begin() + 5),
              (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST(IdentificationBytes, ParseAndFormat) {
    DeviceIdentity::IdentificationBytes b{};
    for (const char* good : {"5A A5 3C C3", "5aa53cc3", "5A,A5,3C,C3", " 5A:A5:3C:C3 "}) {
        ASSERT_TRUE(DeviceIdentity::ParseIdentificationBytes(good, b)) << good;
        EXPECT_EQ(b, DeviceIdentity::kIdentificationBytes) << good;
    }
    for (const char* bad : {"", "5A A5 3C", "5A A5 3C C3 00", "5A A5 3C CG", "5 A A5 3C C3", "0x5A A5 3C C3"})
        EXPECT_FALSE(DeviceIdentity::ParseIdentificationBytes(bad, b)) << bad;
    EXPECT_EQ(DeviceIdentity::FormatIdentificationBytes(DeviceIdentity::kIdentificationBytes), "5A A5 3C C3");
}

// The guardian's analyzer away when the program died (unplugged, say) and
// back after an hour with its load still set: the guardian gives up its
// first attempts after half a minute, tries on every few seconds, and sets
// it to 0 A when it comes back.
class ReplugAfter : public VirtualClock {
public:
    ReplugAfter(SimulatedAnalyzer*& sim, std::int64_t ms) : m_sim(sim), m_nAt(ms) {}
    void SleepMs(std::uint32_t ms) override {
        VirtualClock::SleepMs(ms);
        if (ElapsedMs() >= m_nAt && m_sim && !m_sim->Present()) m_sim->Replug();
    }

private:
    SimulatedAnalyzer*& m_sim;
    std::int64_t m_nAt;
};

// Told the serial of the test's analyzer, the takeover leaves another one
// where that one was alone; without run-on it switches the fan off at once.
TEST(GuardianTakeover, ActsOnTheTestsAnalyzerOnly) {
    VirtualClock clock(0, 1700000000);
    SimulatedAnalyzer sim(clock, {});
    SimulatorUsbLibrary usb(sim, clock);
    std::uint8_t frame[P::kFrameSize] = {P::kSetDac, 0x00, 0x02};
    frame[P::kFrameSize - 1] = P::Checksum(frame, P::kFrameSize - 1);
    sim.Write(frame, sizeof frame);
    std::uint8_t outputs[P::kFrameSize] = {P::kOutputsOn, P::kFan | P::kLed2};
    outputs[P::kFrameSize - 1] = P::Checksum(outputs, P::kFrameSize - 1);
    sim.Write(outputs, sizeof outputs);

    GuardianTakeover::Options other;
    other.deviceSerial = 1234;  // the simulated analyzer reports 2143
    other.retryMs = 1000;
    EXPECT_FALSE(GuardianTakeover(usb, clock, other).SwitchOff());
    EXPECT_EQ(sim.Dac(), 0x200);

    GuardianTakeover::Options ours;
    ours.deviceSerial = 2143;
    ours.runOnSeconds = 0;
    EXPECT_TRUE(GuardianTakeover(usb, clock, ours).SwitchOff());
    EXPECT_EQ(sim.Dac(), 0);
    EXPECT_EQ(sim.Outputs(), 0);
}

TEST(GuardianTakeover, TriesOnUntilTheAnalyzerComesBack) {
    SimulatedAnalyzer* away = nullptr;
    ReplugAfter clock(away, 3600 * 1000);
    SimulatedAnalyzer sim(clock, {});
    SimulatorUsbLibrary usb(sim, clock);
    away = &sim;
    std::uint8_t frame[P::kFrameSize] = {P::kSetDac, 0x00, 0x02};
    frame[P::kFrameSize - 1] = P::Checksum(frame, P::kFrameSize - 1);
    sim.Write(frame, sizeof frame);
    ASSERT_EQ(sim.Dac(), 0x200);
    sim.Unplug();
    GuardianTakeover takeover(usb, clock, {});
    EXPECT_FALSE(takeover.SwitchOff());
    EXPECT_EQ(clock.ElapsedMs(), 30000);
    EXPECT_TRUE(takeover.KeepTrying());
    EXPECT_LT(clock.ElapsedMs(), 3600 * 1000 + 10000);
    EXPECT_EQ(sim.Dac(), 0);
    EXPECT_EQ(sim.Outputs() & (P::kLed1 | P::kLed2), 0);
}

}  // namespace
