#include "tests/control/ControlFixture.h"

#include <functional>
#include <sstream>

#include "control/AppMessages.h"
#include "control/ResistanceMeter.h"
#include "data/BatteryType.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeGuardian.h"

namespace {

// A battery whose resistance the analyzer's resolution (5 or 10 mV, 40 mA a
// count) shows to a few percent at the current measured with.
struct Cell {
    const char* name;
    std::int32_t type;
    int cells;
    double capacityAh;
    double amps;
    float cutoff;
};

const Cell kCells[] = {
    {"LiIon", LiIon, 1, 1.0, 2.0, 3.0f},
    {"Alkaline", Alkaline, 4, 2.0, 1.0, 3.6f},
};

class Resistance : public ControlTest {
protected:
    Resistance() { app->SetGuardian(&guardian); }
    ~Resistance() override {
        if (app) app->SetGuardian(nullptr);
    }
    void UseCell(const Cell& cell) {
        SimulatedAnalyzer::Options options;
        options.battery = BatteryModel(cell.type, cell.cells, cell.capacityAh);
        Build(options);
        app->SetGuardian(&guardian);
        SetBar(cell.type, cell.cells, static_cast<float>(cell.capacityAh), static_cast<float>(cell.amps), cell.cutoff);
        Connect();
    }
    void StopAnswering() {
        FaultPlan faults;
        faults.noAnswerAfter = 0;
        sim->SetFaults(faults);
        if (app->m_pDevice) app->m_pDevice->SetDiagnosticStream(quiet);
    }
    double ModelOhms() const { return sim->Battery().ResistanceOhms(); }
    ResistanceMeter& Meter() { return app->Meter(); }

    FakeGuardian guardian;
    std::ostringstream quiet;
};

class AtChemistry : public Resistance, public ::testing::WithParamInterface<Cell> {};

// At the start of a test: the open-circuit voltage of the polls before, the
// step one second after the current came on.
TEST_P(AtChemistry, TestStartMeasuresTheModelsResistance) {
    UseCell(GetParam());
    prompter.answers.push_back(Prompter::Answer::Yes);  // above the recommended peak current
    ASSERT_TRUE(Start());
    Tick(9);
    EXPECT_FALSE(doc->Current()->internalResistance);
    Tick(1);
    ASSERT_TRUE(doc->Current()->internalResistance);
    EXPECT_NEAR(*doc->Current()->internalResistance, ModelOhms(), 0.1 * ModelOhms());
}

// The two-step method: the fan, the low current for 10 s with the guardian
// armed, the high for 1 s, 0 A confirmed after.
TEST_P(AtChemistry, TwoStepsMeasureTheModelsResistance) {
    const Cell& cell = GetParam();
    UseCell(cell);
    int dacAtArming = -1;
    guardian.onArm = [&] { dacAtArming = sim->Dac(); };
    std::string why;
    ASSERT_TRUE(Meter().Start(ResistanceMeter::DefaultLowAmps(cell.amps), cell.amps, why)) << why;
    EXPECT_EQ(dacAtArming, 0);
    EXPECT_TRUE(guardian.Armed());
    Tick(99);
    EXPECT_NEAR(sim->LoadAmps(), cell.amps / 4, 0.05);
    Tick(1);
    EXPECT_NEAR(sim->LoadAmps(), cell.amps, 0.05);
    Tick(10);
    ASSERT_EQ(Meter().GetState(), ResistanceMeter::State::Done) << Meter().Failure();
    const ResistanceMeter::Result& r = Meter().GetResult();
    ASSERT_TRUE(r.ohms);
    EXPECT_NEAR(*r.ohms, ModelOhms(), 0.1 * ModelOhms());
    EXPECT_NEAR(r.lowAmps, cell.amps / 4, 0.05);
    EXPECT_NEAR(r.highAmps, cell.amps, 0.05);
    EXPECT_GT(r.lowVolts, r.highVolts);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
    EXPECT_TRUE(app->m_bAutoRange);
    EXPECT_TRUE(prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Chemistries, AtChemistry, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::function<void(CDravikApp&)> arrange;
    double low, high;
    std::string message;
};

class MeterRefusal : public Resistance, public ::testing::WithParamInterface<Refusal> {};

// Nothing is switched on, and the guardian left as it was, when a check fails.
TEST_P(MeterRefusal, SaysWhyAndLeavesTheLoadOff) {
    Connect();
    GetParam().arrange(*app);
    const std::uint16_t dac = sim->Dac();
    const std::size_t events = guardian.events.size();
    std::string why;
    EXPECT_FALSE(Meter().Start(GetParam().low, GetParam().high, why));
    EXPECT_EQ(why, GetParam().message);
    EXPECT_FALSE(Meter().Busy());
    EXPECT_EQ(guardian.events.size(), events);
    EXPECT_EQ(sim->Dac(), dac);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeterRefusal,
    ::testing::Values(
        Refusal{"DuringATest", [](CDravikApp& a) { a.StartTest(); }, 0.25, 1, AppMessages::kMeasureDuringTest},
        Refusal{"NoAnalyzer", [](CDravikApp& a) { a.DisconnectDevice(true); }, 0.25, 1,
                AppMessages::kMeasureNoAnalyzer},
        Refusal{"HighNotAboveLow", [](CDravikApp&) {}, 1, 1, AppMessages::kMeasureBadCurrents},
        Refusal{"NegativeLow", [](CDravikApp&) {}, -0.5, 1, AppMessages::kMeasureBadCurrents},
        Refusal{"NoBattery", [](CDravikApp& a) { a.m_dVoltage = 0.05; }, 0.25, 1, AppMessages::kMeasureNoBattery},
        Refusal{"OverVoltage", [](CDravikApp& a) { a.m_dVoltage = 50.5; }, 0.25, 1,
                "The measured battery voltage (50.50 V) is above what the Ardan device takes (50 V).\n\n"
                "Disconnect the battery."},
        Refusal{"OverPower", [](CDravikApp& a) { a.m_dVoltage = 40; }, 1, 4,
                "The high current would exceed the rating of the Ardan device (40 A, and 150 W at this "
                "battery's voltage).\n\nPlease choose a lower current."},
        Refusal{"TooHot", [](CDravikApp& a) { a.m_dInternalTempC = 70; }, 0.25, 1, AppMessages::kMeasureTooHot}),
    [](const auto& info) { return std::string(info.param.name); });

// What ends a measurement early ends it at 0 A; a test cannot start meanwhile.
TEST_F(Resistance, AStopOrALostAnalyzerEndsAtZero) {
    Connect();
    std::string why;
    ASSERT_TRUE(Meter().Start(0.5, 2, why));
    app->StartTest();
    EXPECT_FALSE(Running());
    EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::kMeasureBusy);
    Tick(50);
    ASSERT_GT(sim->Dac(), 0);
    app->StopTest();  // Stop, an end signal, the window closed
    EXPECT_EQ(Meter().GetState(), ResistanceMeter::State::Failed);
    EXPECT_EQ(Meter().Failure(), AppMessages::kMeasureStopped);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());

    ASSERT_TRUE(Meter().Start(0.5, 2, why));
    Tick(30);
    ASSERT_TRUE(Meter().CurrentOn()) << Meter().Failure();
    StopAnswering();
    app->OnDeviceChange(DeviceChange::Removal, false);
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(Meter().GetState(), ResistanceMeter::State::Failed);
    EXPECT_EQ(Meter().Failure(), AppMessages::kMeasureLost);
    EXPECT_EQ(sim->Dac(), 0);
    // Its 0 A never confirmed: the guardian, told of the stop, watches on.
    EXPECT_TRUE(guardian.Armed());
    EXPECT_EQ(LAST_OF(guardian.events).rfind("stopped ", 0), 0u);
}

// A 0 A the analyzer did not confirm is handled as a test's stop: the
// guardian stays armed, the user is told, it goes again each second; the
// measurement is over once it is confirmed, or failed after a while.
TEST_F(Resistance, AnUnconfirmedZeroKeepsTheGuardianWatching) {
    Connect();
    std::string why;
    ASSERT_TRUE(Meter().Start(0.5, 2, why));
    Tick(30);
    StopAnswering();
    Meter().Cancel(AppMessages::kMeasureStopped);
    EXPECT_TRUE(Meter().Busy());
    EXPECT_TRUE(guardian.Armed());
    EXPECT_EQ(LAST_OF(frame->statusNews), AppMessages::kZeroUnconfirmed);
    app->StartTest();
    EXPECT_FALSE(Running());
    sim->SetFaults({});
    Tick(11);
    EXPECT_FALSE(Meter().Busy());
    EXPECT_EQ(Meter().Failure(), AppMessages::kMeasureStopped);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
}

// The step needs a current that rose and a voltage that fell: a voltage that
// rose, or one the analyzer read the same, is no resistance.
TEST(ResistanceOhms, OnlyFromAStepUpThatTheVoltageShows) {
    EXPECT_NEAR(*ResistanceMeter::Ohms(12.0, 0.5, 11.9, 2.5), 0.05, 1e-12);
    EXPECT_FALSE(ResistanceMeter::Ohms(12.0, 1.0, 11.9, 1.0));
    EXPECT_FALSE(ResistanceMeter::Ohms(12.0, 1.0, 12.1, 2.0));
    EXPECT_FALSE(ResistanceMeter::Ohms(12.0, 1.0, 12.0, 2.0));
}

// A battery whose resistance is below the analyzer's resolution at the
// currents asked (six lead-acid cells of 7 Ah, 26 mOhm, read in 50 mV
// counts): said, never measured as 0.
TEST_F(Resistance, AResistanceBelowTheResolutionIsSaid) {
    SimulatedAnalyzer::Options options;
    options.battery = BatteryModel(LeadAcid, 6, 7.0);
    Build(options);
    app->SetGuardian(&guardian);
    Connect();
    std::string why;
    ASSERT_TRUE(Meter().Start(0.5, 2, why)) << why;
    Tick(110);
    EXPECT_EQ(Meter().GetState(), ResistanceMeter::State::Failed);
    EXPECT_EQ(Meter().Failure(), AppMessages::kMeasureNoFall);
    EXPECT_FALSE(Meter().GetResult().ohms);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
}

}  // namespace
