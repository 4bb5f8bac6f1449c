#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "control/AppMessages.h"
#include "control/DeviceWorker.h"
#include "control/ResistanceMeter.h"
#include "device/DeviceProtocol.h"
#include "tests/control/ControlFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeGuardian.h"

namespace {

namespace P = DeviceProtocol;

// Work done on the worker's thread, in the order asked; what it found comes
// back on the asking thread, at Deliver and only then.
TEST(DeviceWorker, WorksOffTheAskingThreadAndHandsBackAtDeliver) {
    DeviceWorker worker(DeviceWorker::Mode::Thread);
    ASSERT_TRUE(worker.Threaded());
    const std::thread::id asking = std::this_thread::get_id();
    std::vector<std::thread::id> workedOn;
    std::vector<int> delivered;
    std::vector<std::thread::id> deliveredOn;
    for (int i = 0; i < 3; ++i)
        worker.Run<int>(
            [&, i] {
                workedOn.push_back(std::this_thread::get_id());
                return i * 10;
            },
            [&](int found) {
                delivered.push_back(found);
                deliveredOn.push_back(std::this_thread::get_id());
            });
    worker.WaitIdle();
    EXPECT_TRUE(delivered.empty());
    EXPECT_FALSE(worker.Settled());
    worker.Deliver();
    EXPECT_EQ(delivered, (std::vector<int>{0, 10, 20}));
    ASSERT_EQ(workedOn.size(), 3u);
    for (const auto id : workedOn) EXPECT_NE(id, asking);
    for (const auto id : deliveredOn) EXPECT_EQ(id, asking);
    EXPECT_TRUE(worker.Settled());

    // Inline, both at once, on the asking thread.
    DeviceWorker inlined;
    int found = -1;
    inlined.Run<int>([&] { return static_cast<int>(std::this_thread::get_id() == asking); },
                     [&](int onAsking) { found = onAsking; });
    EXPECT_EQ(found, 1);
}

TEST(DeviceWorker, EndsOnlyOnceItsWorkIsDone) {
    int done = 0;
    {
        DeviceWorker worker(DeviceWorker::Mode::Thread);
        for (int i = 0; i < 50; ++i) worker.Post([&] { ++done; });
    }
    EXPECT_EQ(done, 50);
}

// The control layer with the analyzer's transfers on their own thread, as
// the window and run have them for a real analyzer.
class OnItsThread : public ControlTest {
protected:
    OnItsThread() {
        SimulatedAnalyzer::Options options;
        options.battery = BatteryModel(NiMH, 4, 0.2);
        Build(options, Transfers::OnThread);
        app->SetDiagnosticStream(quiet);
        app->SetGuardian(&guardian);
        SetBar(NiMH, 4, 0.2f, 1.0f, 3.6f);
    }
    ~OnItsThread() override {
        gated->Open();
        if (app) {  // a test may have ended the program itself
            app->SetGuardian(nullptr);
            app->SetSampler(nullptr);
            app->SetFrame(nullptr);
        }
        sampler.reset();
        frame.reset();
        doc.reset();
        app.reset();  // before the guardian and the stream it tells
    }
    void Connect() {
        app->ConnectDevice();
        EXPECT_TRUE(app->IsConnecting());
        EXPECT_EQ(app->m_pDevice, nullptr);  // not yet: the attempt is on the analyzer's thread
        app->WaitForDeviceWork();
        Tick(21);
        ASSERT_NE(app->m_pDevice, nullptr);
    }

    std::ostringstream quiet;
    FakeGuardian guardian;
};

// A whole test with every rule kept: Start goes on once the fan's poll is
// back, one sample a second from key 1, the cutoff, 0 A confirmed before the
// guardian is let go, and the fan's run-on.
TEST_F(OnItsThread, AWholeTestKeepsItsRules) {
    Connect();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_TRUE(sim->Outputs() & P::kLed1);
    app->StartTest();
    EXPECT_TRUE(app->IsStarting());
    EXPECT_FALSE(Running());
    EXPECT_FALSE(guardian.Armed());  // nothing but the fan before its poll is back
    app->WaitForDeviceWork();
    Tick();
    ASSERT_TRUE(Running());
    EXPECT_TRUE(guardian.Armed());
    for (int i = 0; i < 20000 && Running(); ++i) Tick();
    ASSERT_FALSE(Running());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Test Complete"});
    const std::vector<int> keys = Keys();
    ASSERT_GT(keys.size(), 100u);
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(keys[i], static_cast<int>(i) + 1);
    EXPECT_EQ(app->LastStopReason(), StopReason::Cutoff);
    EXPECT_TRUE(guardian.Armed());  // its 0 A is on the analyzer's thread yet
    Tick();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
    Tick(1790);
    EXPECT_TRUE(sim->Outputs() & P::kFan);
    Tick(20);
    EXPECT_FALSE(sim->Outputs() & P::kFan);
}

// An analyzer slow to answer holds its own thread, not the tick: the ticks
// go on, no second poll is asked while one waits, and its reading comes in
// once it answers.
TEST_F(OnItsThread, ASlowAnalyzerHoldsNoTick) {
    Connect();
    const int refreshes = frame->readoutRefreshes;
    gated->Shut();
    for (int i = 0; i < 30; ++i) {  // the first tick's poll waits at the gate
        clock.Advance(Sampler::kTickMs);
        sampler->OnTimer();
    }
    ASSERT_TRUE(gated->AwaitWaiting(1));
    EXPECT_EQ(gated->Waiting(), 1);
    EXPECT_GE(frame->readoutRefreshes, refreshes + 3);  // the seconds go on
    EXPECT_NE(app->m_pDevice, nullptr);
    const int served = sim->ReportsServed();
    gated->Open();
    Tick(2);
    EXPECT_FALSE(gated->TimedOut());
    EXPECT_GE(sim->ReportsServed(), served + 2);
}

// A mute analyzer is lost after ten failed polls, not ten ticks, and told
// 0 A and outputs off once more.
TEST_F(OnItsThread, AMuteAnalyzerIsLostAfterTenFailedPolls) {
    Connect();
    app->StartTest();
    app->WaitForDeviceWork();
    Tick(80);
    ASSERT_TRUE(Running());
    FaultPlan faults;
    faults.noAnswerAfter = 0;
    sim->SetFaults(faults);
    Tick(10);
    EXPECT_TRUE(Running());  // the tenth failure is not in yet
    Tick();
    EXPECT_FALSE(Running());
    EXPECT_EQ(app->m_pDevice, nullptr);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), 0);
    EXPECT_EQ(LAST_OF(prompter.Texts()), AppMessages::kAnalyzerLost);
    EXPECT_TRUE(guardian.Armed());  // 0 A never confirmed
}

// A start whose fan poll is under way when an end signal comes switches
// nothing more on; and one whose fan does not start says so.
TEST_F(OnItsThread, AStartGoesOnlyAsFarAsItMay) {
    Connect();
    app->StartTest();
    ASSERT_TRUE(app->IsStarting());
    app->BeginExit();
    app->StopTest();
    Tick(5);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(guardian.Armed());
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & P::kLed2, 0);
}

TEST_F(OnItsThread, AFanThatDoesNotStartStopsTheStart) {
    FaultPlan faults;
    faults.fanStuck = true;
    sim->SetFaults(faults);
    Connect();
    app->StartTest();
    app->WaitForDeviceWork();
    Tick();
    EXPECT_FALSE(Running());
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{AppMessages::k132});
    EXPECT_EQ(doc->TestCount(), 0u);
}

// The program ends: what the analyzer's thread was asked is done first, then
// 0 A (confirmed, so the guardian goes) and every output off.
TEST_F(OnItsThread, TheExitResetsTheAnalyzer) {
    Connect();
    app->StartTest();
    app->WaitForDeviceWork();
    Tick(80);
    ASSERT_TRUE(Running());
    app->StopTest();
    app->SetSampler(nullptr);
    app.reset();
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_EQ(sim->Outputs() & (P::kFan | P::kLed1 | P::kLed2), 0);
    EXPECT_FALSE(guardian.Armed());
}

// The two-step measurement goes on from the analyzer's answers: Start
// returns with the fan's poll on its way, the low current goes on once it is
// back, and the 0 A is confirmed before the guardian is let go.
TEST_F(OnItsThread, TheResistanceMeterFollowsTheAnswers) {
    Connect();
    ResistanceMeter& meter = app->Meter();
    std::string why;
    gated->Shut();
    ASSERT_TRUE(meter.Start(0.25, 1, why)) << why;
    EXPECT_EQ(meter.GetState(), ResistanceMeter::State::Starting);
    EXPECT_FALSE(guardian.Armed());
    gated->Open();
    app->WaitForDeviceWork();
    Tick();
    EXPECT_EQ(meter.GetState(), ResistanceMeter::State::Low);
    EXPECT_TRUE(guardian.Armed());
    for (int i = 0; i < 200 && meter.CurrentOn(); ++i) Tick();
    ASSERT_EQ(meter.GetState(), ResistanceMeter::State::SwitchingOff);
    EXPECT_TRUE(guardian.Armed());  // its 0 A is on the analyzer's thread yet
    Tick();
    ASSERT_EQ(meter.GetState(), ResistanceMeter::State::Done) << meter.Failure();
    const double model = sim->Battery().ResistanceOhms();
    EXPECT_NEAR(meter.GetResult().ohms.value_or(0), model, 0.1 * model);
    EXPECT_EQ(sim->Dac(), 0);
    EXPECT_FALSE(guardian.Armed());
}

}  // namespace
