#include "tests/control/ControlFixture.h"

#include <sstream>

#include "control/AppMessages.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeGuardian.h"
#include "tests/support/FakePowerInhibitor.h"

namespace {

// Sleep held off while a test runs, until its load is confirmed off; sleep
// that comes all the same finds the load off.
class SleepTest : public ControlTest {
protected:
    SleepTest() {
        app->SetGuardian(&guardian);
        app->SetPowerInhibitor(&inhibitor);
        app->SetDiagnosticStream(quiet);
        inhibitor.onRelease = [this] { dacAtRelease = sim->Dac(); };
    }
    ~SleepTest() override {
        app->SetGuardian(nullptr);
        app->SetPowerInhibitor(nullptr);
    }
    void Answering(bool answers) {
        FaultPlan faults;
        if (!answers) faults.noAnswerAfter = 0;
        sim->SetFaults(faults);
    }
    // Running, with some seconds logged.
    void RunATest() {
        Connect();
        ASSERT_TRUE(Start());
        Tick(100);
        ASSERT_FALSE(Keys().empty());
    }

    FakeGuardian guardian;
    FakePowerInhibitor inhibitor;
    std::ostringstream quiet;
    int dacAtRelease = -1;
};

class StoppedUnconfirmed : public SleepTest, public ::testing::WithParamInterface<bool> {};

// A stop whose 0 A the analyzer did not confirm (it is not answering) keeps
// sleep held off; it goes once the analyzer answers and confirms it, and
// not before. The same when the stop came from a sleep on its way.
TEST_P(StoppedUnconfirmed, KeepsSleepHeldOffUntilTheLoadIsConfirmedOff) {
    const bool forSleep = GetParam();
    RunATest();
    Answering(false);
    if (forSleep) inhibitor.Sleep(true);
    else app->StopTest();
    ASSERT_FALSE(Running());
    EXPECT_EQ(inhibitor.events, std::vector<std::string>{"take A battery test is running"});
    EXPECT_TRUE(guardian.Armed());

    Answering(true);
    Tick(11);
    EXPECT_EQ(LAST_OF(inhibitor.events), "release");
    EXPECT_EQ(dacAtRelease, 0);
    EXPECT_FALSE(guardian.Armed());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedUnconfirmed, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "ForSleep" : "ByStop"); });

// Sleep that comes anyway (forced, or told to ignore the lock) stops the
// test first: 0 A confirmed before sleep may come, the samples kept, and
// the resume says why the test stopped.
TEST_F(SleepTest, ASleepThatComesAnywayStopsTheTestFirst) {
    RunATest();
    const std::size_t logged = Keys().size();
    inhibitor.Sleep(true);
    EXPECT_FALSE(Running());
    EXPECT_EQ(LAST_OF(inhibitor.events), "release");
    EXPECT_EQ(dacAtRelease, 0);
    EXPECT_FALSE(guardian.Armed());
    EXPECT_TRUE(prompter.shown.empty());  // said once the machine is back

    clock.Suspend(3600 * 1000);
    inhibitor.Sleep(false);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{AppMessages::kStoppedForSleep});
    EXPECT_EQ(LAST_OF(prompter.shown).icon, Prompter::Icon::Stop);
    EXPECT_EQ(Keys().size(), logged);
    EXPECT_EQ(doc->TestCount(), 1u);

    // A sleep with no test running is none of its business.
    inhibitor.Sleep(true);
    inhibitor.Sleep(false);
    EXPECT_EQ(prompter.shown.size(), 1u);
}

}  // namespace
