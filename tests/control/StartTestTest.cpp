/*
 * Checks the gate StartTest passes through before a test is switched on, and the state it leaves
 * when the test starts. Each case arranges the fixture's frame bar, the app's measured voltage, or
 * the simulated analyzer's calibration and faults, then calls Start. It then checks the prompter's
 * recorded boxes, the document's test count and the simulator's output bits. The prompter hands
 * back queued answers and can run code while a box is open, and the frame hooks supply the
 * previous-test dialog choice. Together these let a test show that a refusal, a declined warning
 * or an event arriving mid-question leaves nothing switched on.
 */
#include "tests/control/ControlFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <tuple>

#include "control/AppMessages.h"
#include "data/PlotPalette.h"
#include "device/DeviceProtocol.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeGuardian.h"

namespace {

// One table row: `name` becomes the test-name suffix. `arrange` gets the fixture, the app and the
// frame, so a row can change the bar, the measured voltage or the connection.
struct Refusal {
    const char* name;
    std::function<void(ControlTest&, CDravikApp&, FakeFrame&)> arrange;
    std::string message;  // empty: the test starts
};

// The using declaration puts SetBar in this class's public part. The case lambdas receive a
// ControlTest&, which really is a StartRefusal, so they cast to it and call SetBar.
class StartRefusal : public ControlTest, public ::testing::WithParamInterface<Refusal> {
public:
    void Arrange() { GetParam().arrange(*this, *app, *frame); }
    using ControlTest::SetBar;
};

// Each case changes one thing of a test that would start; the message is the
// first check's that fails, and nothing is switched on.
TEST_P(StartRefusal, StopsWithItsMessage) {
    // Connecting first makes every case start from a test that would start, so each row changes
    // exactly one thing.
    Connect();
    Arrange();
    const bool started = Start();
    if (GetParam().message.empty()) {
        EXPECT_TRUE(started);
        return;
    }
    EXPECT_FALSE(started);
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(LAST_OF(prompter.shown).text, GetParam().message);
    EXPECT_EQ(doc->TestCount(), 0u);
    // The LED bit is only read while a device object is still present, since the NoAnalyzer row
    // disconnects it.
    if (app->m_pDevice) {
        EXPECT_EQ(sim->Outputs() & DeviceProtocol::kLed2, 0);
    }
}

// V is the 2-second mean voltage; the checks read it as they run.
void Volts(CDravikApp& a, double v) { a.m_dVoltage = v; }

// SetBar arguments run as battery type, cells, capacity in Ah, test amps and cutoff volts, as the
// minimum-current test shows with 0.49 A in the fourth place. Many rows come in pairs that
// straddle one limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRefusal,
    ::testing::Values(
        Refusal{"NoName", [](auto&, auto&, FakeFrame& f) { f.nameBox = ""; }, AppMessages::k140},
        Refusal{"BlankNameIsAName", [](auto&, auto&, FakeFrame& f) { f.nameBox = " "; }, ""},
        Refusal{"NoAnalyzer",
                [](auto&, CDravikApp& a, FakeFrame& f) {
                    // The name is set so the empty-name check, which comes earlier, cannot answer
                    // in place of the analyzer check.
                    a.DisconnectDevice(true);
                    f.nameBox = "Test 1";
                },
                AppMessages::k137},
        Refusal{"VoltageNearZero", [](auto&, CDravikApp& a, auto&) { Volts(a, 0.099); }, AppMessages::k129},
        Refusal{"PointOneVoltPassesThatCheck",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // A cutoff of 0.05 V keeps 0.1 V above the cutoff, so only the near-zero check
                    // is tested here, and 0.1 passes it while 0.099 does not.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 1, 1, 1, 0.05f);
                    Volts(a, 0.1);
                },
                ""},
        Refusal{"ZeroCells", [](auto&, auto&, FakeFrame& f) { f.bar.cells = 0; },
                "Please enter an integer between 1 and 99."},
        Refusal{"NoBatteryType", [](auto&, auto&, FakeFrame& f) { f.bar.batteryType = -1; },
                AppMessages::kNoBatteryType},
        Refusal{"FarAboveNominal",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // 16.9 V is refused and 16.7 V with the same six lead-acid cells passes, so
                    // the factor above nominal lies between them.
                    static_cast<StartRefusal&>(t).SetBar(LeadAcid, 6, 20, 5, 10);
                    Volts(a, 16.9);
                },
                AppMessages::k134},
        Refusal{"JustBelowFactor",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    static_cast<StartRefusal&>(t).SetBar(LeadAcid, 6, 20, 5, 10);
                    Volts(a, 16.7);
                },
                ""},
        Refusal{"AtCutoff",
                [](auto&, CDravikApp& a, FakeFrame& f) {
                    // A voltage equal to the cutoff is refused, so equality counts as at or below
                    // the cutoff.
                    Volts(a, 5.5);
                    f.bar.cutoffVolts = 5.5f;
                },
                AppMessages::k130},
        Refusal{"RatingAt150Watts",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // 12.0 A at 12.5 V is 150 W exactly and is accepted, while the next row's 12.1
                    // A gives 151.25 W and is refused.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 10, 1.0f, 12.0f, 9);
                    Volts(a, 12.5);
                },
                ""},
        Refusal{"RatingAbove150WattsUpTo1Ah",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 10, 1.0f, 12.1f, 9);
                    Volts(a, 12.5);
                },
                AppMessages::k131},
        Refusal{"RatingAbove1Ah",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // Raising capacity to 1.01 Ah leaves the 1 Ah band, so the same 150 W that
                    // passed at 1.0 Ah is refused.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 10, 1.01f, 12.0f, 9);
                    Volts(a, 12.5);
                },
                AppMessages::k131},
        // 3.5 Ah is still in the 125 W band: not the 100 W one, and not unlimited.
        Refusal{"RatingAt125WattsAt3_5Ah",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // 10.0 A × 12.5 V = 125 W passes at 3.5 Ah, while 10.01 A in the next row
                    // gives 125.125 W and is refused.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 10, 3.5f, 10.0f, 9);
                    Volts(a, 12.5);
                },
                ""},
        Refusal{"RatingAbove125WattsAt3_5Ah",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 10, 3.5f, 10.01f, 9);
                    Volts(a, 12.5);
                },
                AppMessages::k131},
        Refusal{"RatingAbove3_5Ah",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // At 3.6 Ah, 8.08 A × 12.5 V = 101 W is refused.
                    static_cast<StartRefusal&>(t).SetBar(LeadAcid, 6, 3.6f, 8.08f, 9);
                    Volts(a, 12.5);
                },
                AppMessages::k131},
        Refusal{"FortyAmpsIsTheLimit",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // 40.01 A × 2.5 V is about 100.03 W, well inside the 150 W band for 0.5 Ah, so
                    // only the current limit can refuse it.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 2, 0.5f, 40.01f, 1.5f);
                    Volts(a, 2.5);
                },
                AppMessages::k131},
        Refusal{"AbovePeakCurrentAnsweredNo", [](auto&, auto&, FakeFrame& f) { f.bar.testAmps = 10.5f; },
                "The Test Amps you specified is higher than the recommended peak current for a battery of this "
                "type and capacity.  The recommended peak current is 10.0.\n\nDo you want to use the selected "
                "Test Amps anyway?"},
        Refusal{"AmpsNotANumber", [](auto&, auto&, FakeFrame& f) { f.bar.testAmps = std::nanf(""); },
                AppMessages::kBadTestNumbers},
        Refusal{"AmpsInfinite", [](auto&, auto&, FakeFrame& f) { f.bar.testAmps = INFINITY; },
                AppMessages::kBadTestNumbers},
        Refusal{"AmpsZero", [](auto&, auto&, FakeFrame& f) { f.bar.testAmps = 0; }, AppMessages::kBadTestNumbers},
        Refusal{"AmpsNegative", [](auto&, auto&, FakeFrame& f) { f.bar.testAmps = -1; },
                AppMessages::kBadTestNumbers},
        Refusal{"CutoffNotANumber", [](auto&, auto&, FakeFrame& f) { f.bar.cutoffVolts = std::nanf(""); },
                AppMessages::kBadTestNumbers},
        Refusal{"CutoffNegative", [](auto&, auto&, FakeFrame& f) { f.bar.cutoffVolts = -5; },
                AppMessages::kBadTestNumbers},
        Refusal{"CapacityNotANumber", [](auto&, auto&, FakeFrame& f) { f.bar.capacityAh = std::nanf(""); },
                AppMessages::kBadTestNumbers},
        Refusal{"CapacityZero", [](auto&, auto&, FakeFrame& f) { f.bar.capacityAh = 0; },
                AppMessages::kBadTestNumbers},
        Refusal{"VoltageInfinite", [](auto&, auto&, FakeFrame& f) { f.bar.batteryVolts = INFINITY; },
                AppMessages::kBadTestNumbers},
        Refusal{"TooHot", [](auto&, CDravikApp& a, auto&) { a.m_dInternalTempC = 65.0; }, AppMessages::k136},
        Refusal{"HighCurrentLowVoltageAnsweredNo",
                [](ControlTest& t, CDravikApp& a, auto&) {
                    // 21 A at 2.9 V brings up the k141 question. No Yes is queued, and the row
                    // expects that question to be the last box shown with no test started.
                    static_cast<StartRefusal&>(t).SetBar(NiCd, 2, 2.0f, 21.0f, 1.5f);
                    Volts(a, 2.9);
                },
                AppMessages::k141}),
    [](const auto& info) { return std::string(info.param.name); });

// With the legacy calibration the app enforces a 0.50 A minimum, so 0.49 A is refused with a
// message naming that minimum.
TEST_F(ControlTest, MinimumCurrentOutsideDaMode) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.calibration = SimCalibration::Legacy();
    Build(options);
    Connect();
    SetBar(NiMH, 4, 2.0f, 0.49f, 3.6f);
    EXPECT_FALSE(Start());
    EXPECT_EQ(LAST_OF(prompter.shown).text,
              "The Test Amps you specified is below the minimum value for the Ardan device.\n\nPlease choose a "
              "value of 0.50 or above.");
    // Build replaces the simulator, so the app must connect again before the second Start.
    Build(DefaultOptions());  // in DA current mode 0.49 A is fine
    Connect();
    SetBar(NiMH, 4, 2.0f, 0.49f, 3.6f);
    EXPECT_TRUE(Start());
}

// The queued Yes answers the peak-current question, which is a Yes/No box with the exclamation
// icon. Answering it lets the test start.
TEST_F(ControlTest, YesToTheWarningsStartsTheTest) {
    Connect();
    frame->bar.testAmps = 10.5f;
    prompter.answers = {Prompter::Answer::Yes};
    EXPECT_TRUE(Start());
    EXPECT_EQ(LAST_OF(prompter.shown).buttons, Prompter::Buttons::YesNo);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Exclamation);
}

TEST_F(ControlTest, StartMakesTheTestAndSwitchesItOn) {
    Connect();
    ASSERT_TRUE(Start());
    const TestRun& t = *doc->Current();
    EXPECT_EQ(t.name, "Test 1");
    EXPECT_EQ(t.colour, PlotPalette::kColours[0]);
    EXPECT_EQ(t.cutoffOn, 1);
    EXPECT_EQ(app->m_pTestDoc, doc.get());
    EXPECT_FALSE(app->m_bAutoRange);
    // The start time is set 5 seconds ahead on both clocks: wall seconds plus 5, and elapsed
    // milliseconds plus 5000.
    EXPECT_EQ(app->m_tStart, clock.WallSeconds() + 5);
    EXPECT_EQ(app->m_nStartMs, clock.ElapsedMs() + 5000);
    EXPECT_EQ(LAST_OF(frame->runningIcons), true);
    EXPECT_EQ(sim->Outputs() & (DeviceProtocol::kFan | DeviceProtocol::kLed2),
              DeviceProtocol::kFan | DeviceProtocol::kLed2);
    EXPECT_NEAR(sim->LoadAmps(), 1.0, 0.02);
    // Start is called while a test is running; it adds no test, so the count stays at one.
    Start();  // a second Start while running does nothing
    EXPECT_EQ(doc->TestCount(), 1u);
}

// `choice` is the frame's answer to the previous-test dialog, `testsAfter` the document's count
// afterwards, and `colour` the new current test's colour.
struct PreviousCase {
    const char* name;
    int choice;
    std::size_t testsAfter;
    std::uint32_t colour;
};

class PreviousTest : public ControlTest, public ::testing::WithParamInterface<PreviousCase> {};

// Once the first test has stopped, starting another shows the previous-test dialog exactly once.
// Only kSavePrevious writes first.bt1, to the path chosen through `dialogs`.
TEST_P(PreviousTest, ChoiceAndColour) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(80);
    app->StopTest();
    frame->nameBox = "Second";
    frame->previousTestChoice = GetParam().choice;
    dialogs.Choose(folder.File("first.bt1"));
    ASSERT_TRUE(Start());
    EXPECT_EQ(frame->previousTestDialogs, 1);
    EXPECT_EQ(doc->TestCount(), GetParam().testsAfter);
    EXPECT_EQ(doc->Current()->colour, GetParam().colour);
    EXPECT_EQ(std::filesystem::exists(folder.File("first.bt1")), GetParam().choice == FrameHooks::kSavePrevious);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreviousTest,
                         ::testing::Values(PreviousCase{"Discard", FrameHooks::kDiscardPrevious, 1, 0x000000},
                                           PreviousCase{"Save", FrameHooks::kSavePrevious, 1, 0x000000},
                                           PreviousCase{"Add", FrameHooks::kAddToChart, 2, 0x0000FF},
                                           PreviousCase{"Cancel", FrameHooks::kCancel, 2, 0x0000FF}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every stopped test stays in the document, so test i gets PlotPalette::ForIndex(i), checked over
// twelve runs.
TEST_F(ControlTest, ColoursFollowTheTestsAlreadyOnTheChart) {
    Connect();
    for (int i = 0; i < 12; ++i) {
        frame->nameBox = "T" + std::to_string(i);
        ASSERT_TRUE(Start()) << i;
        Tick(2);
        app->StopTest();
        EXPECT_EQ(doc->Current()->colour, PlotPalette::ForIndex(i)) << i;
    }
}

// Discarding empties the document before the fan check fails. That leaves zero tests, the k132
// message with the stop icon, and the fan bit still set.
TEST_F(ControlTest, DiscardThenAFanFailureLeavesAnEmptyDocument) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(70);
    app->StopTest();
    FaultPlan faults;
    faults.fanStuck = true;
    sim->SetFaults(faults);
    frame->nameBox = "Next";
    frame->previousTestChoice = FrameHooks::kDiscardPrevious;
    EXPECT_FALSE(Start());
    EXPECT_EQ(LAST_OF(prompter.shown).text, AppMessages::k132);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
    EXPECT_EQ(doc->TestCount(), 0u);
    EXPECT_TRUE(sim->Outputs() & DeviceProtocol::kFan);  // the fan command stands
}

// The order must match kBoxes in NameOf, which indexes by each value's underlying integer.
enum class OpenBox { PeakCurrentQuestion, HighCurrentQuestion, PreviousTestDialog, NoGuardianBox };

// The guardian is a member here, so the destructor clears the app's pointer to it before the
// members are destroyed.
class WhileABoxIsOpen : public ControlTest, public ::testing::WithParamInterface<std::tuple<OpenBox, bool>> {
protected:
    WhileABoxIsOpen() {
        app->SetGuardian(&guardian);
        app->SetDiagnosticStream(quiet);
    }
    ~WhileABoxIsOpen() override { app->SetGuardian(nullptr); }
    FakeGuardian guardian;
    std::ostringstream quiet;
};

// Start's questions and boxes run the tick: an end signal (true) or a lost
// analyzer (false) while one is open leaves nothing switched on once Start
// is done, and no test running.
TEST_P(WhileABoxIsOpen, NothingIsLeftOnAfterAnEndSignalOrALostAnalyzer) {
    // `meanwhile` is the event fired while a box is open. An end signal begins exit and stops the
    // test. A lost analyzer stops the simulator answering and then runs ten ticks so the app
    // notices.
    const auto [box, endSignal] = GetParam();
    Connect();
    const auto meanwhile = [this, endSignal = endSignal] {
        if (endSignal) {
            app->BeginExit();
            app->StopTest();
            return;
        }
        FaultPlan faults;
        faults.noAnswerAfter = 0;
        sim->SetFaults(faults);
        Tick(10);
    };
    std::string open;
    // Each case sets up what brings its box up and a text fragment to recognise it. The
    // previous-test dialog instead fires `meanwhile` through the frame hook, so `open` stays empty
    // there.
    switch (box) {
        case OpenBox::PeakCurrentQuestion:
            frame->bar.testAmps = 10.5f;
            prompter.answers = {Prompter::Answer::Yes};
            open = "recommended peak current";
            break;
        case OpenBox::HighCurrentQuestion:
            SetBar(NiCd, 2, 2.0f, 21.0f, 1.5f);
            app->m_dVoltage = 2.9;
            prompter.answers = {Prompter::Answer::Yes};
            open = "higher than 20";
            break;
        case OpenBox::PreviousTestDialog:
            ASSERT_TRUE(Start());
            Tick(80);
            app->StopTest();
            frame->nameBox = "Second";
            frame->whilePreviousTestDialogIsOpen = meanwhile;
            break;
        case OpenBox::NoGuardianBox:
            guardian.fails = true;
            open = "without its guardian";
            break;
    }
    // The prompter calls this with each box's text while that box is open, and `meanwhile` runs
    // only for the box whose text holds the fragment.
    prompter.whileOpen = [&](const std::string& text) {
        if (!open.empty() && text.find(open) != std::string::npos) meanwhile();
    };
    // These counts are taken just before StartTest, so the checks compare against the state Start
    // found.
    const std::size_t tests = doc->TestCount();
    const std::size_t arms = guardian.events.size();
    app->StartTest();
    EXPECT_FALSE(Running());
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & DeviceProtocol::kLed2, 0);
    // The guardian box can come after the test was made and the guardian tried, so only the output
    // checks apply to it.
    if (box != OpenBox::NoGuardianBox) {
        // Asked before anything was switched on: nothing was.
        EXPECT_EQ(doc->TestCount(), tests);
        EXPECT_EQ(guardian.events.size(), arms);
        const auto texts = prompter.Texts();
        // A lost analyzer shows k137 once, and an end signal never shows it.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), AppMessages::k137), endSignal ? 0 : 1);
    }
}

// NameOf maps an OpenBox to its name by index, and PrintTo uses it so gtest can print OpenBox
// values.
const char* NameOf(OpenBox box) {
    static const char* const kBoxes[] = {"PeakCurrentQuestion", "HighCurrentQuestion", "PreviousTestDialog",
                                         "NoGuardianBox"};
    return kBoxes[static_cast<int>(box)];
}
void PrintTo(OpenBox box, std::ostream* os) { *os << NameOf(box); }

// For example, (PreviousTestDialog, false) gives "PreviousTestDialogAnalyzerLost".
std::string BoxCaseName(const ::testing::TestParamInfo<std::tuple<OpenBox, bool>>& info) {
    return std::string(NameOf(std::get<0>(info.param))) + (std::get<1>(info.param) ? "EndSignal" : "AnalyzerLost");
}

// Combine pairs the four boxes with both signal kinds, making eight cases.
INSTANTIATE_TEST_SUITE_P(Cases, WhileABoxIsOpen,
                         ::testing::Combine(::testing::Values(OpenBox::PeakCurrentQuestion, OpenBox::HighCurrentQuestion,
                                                              OpenBox::PreviousTestDialog, OpenBox::NoGuardianBox),
                                            ::testing::Bool()),
                         BoxCaseName);

}  // namespace
