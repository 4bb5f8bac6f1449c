#include "tests/control/ControlFixture.h"

#include "control/AppMessages.h"
#include "tests/support/Checked.h"

namespace {

struct DeadSensor {
    const char* name;
    bool daCurrentMode;
    float amps;
    bool stops;
};
void PrintTo(const DeadSensor& c, std::ostream* os) { *os << c.name; }

class CurrentSensorReadsNothing : public ControlTest, public ::testing::WithParamInterface<DeadSensor> {};

// A current sensor that reads nothing (stuck at 0 A, a broken line) stops
// the test 10 s after the settling delay wherever the analyzer measures the
// current; in DA current mode at 3 A or less it reports the current it was
// told, so the test runs on there.
TEST_P(CurrentSensorReadsNothing, StopsTheTestWhereTheCurrentIsMeasured) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    if (!GetParam().daCurrentMode) options.calibration = SimCalibration::Legacy();
    options.battery = BatteryModel(LeadAcid, 6, 20.0);
    options.faults.currentSensorDead = true;
    Build(options);
    SetBar(LeadAcid, 6, 20.0f, GetParam().amps, 10.5f);
    Connect();
    ASSERT_EQ(app->m_pDevice->IsDaCurrentMode(), GetParam().daCurrentMode);
    ASSERT_TRUE(Start());
    Tick(250);
    EXPECT_EQ(Running(), !GetParam().stops);
    if (!GetParam().stops) {
        EXPECT_TRUE(prompter.shown.empty());
        return;
    }
    EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::kCurrentNotFollowing);
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
    EXPECT_EQ(sim->Dac(), 0);
    // Ten seconds of it after the five of settling, not fewer.
    EXPECT_GE(Keys().size(), 9u);
    EXPECT_LE(Keys().size(), 11u);
}

INSTANTIATE_TEST_SUITE_P(Cases, CurrentSensorReadsNothing,
                         ::testing::Values(DeadSensor{"WithoutDaCurrentMode", false, 1.0f, true},
                                           DeadSensor{"DaCurrentModeAboveThreeAmps", true, 4.0f, true},
                                           DeadSensor{"DaCurrentModeAtOneAmp", true, 1.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
