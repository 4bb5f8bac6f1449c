#include <gtest/gtest.h>

#include <sstream>

#include "app/RunProgress.h"
#include "tests/control/ControlFixture.h"

namespace {

using Reading = RunProgress::Reading;

Reading At(std::uint32_t seconds, TestState state = TestState::Running) {
    return Reading{seconds, 12.5 - seconds * 0.001, 1.0, seconds / 3600.0, state};
}

TEST(RunProgress, ModeFollowsTheFlagAndTheTerminal) {
    EXPECT_EQ(RunProgress::ChooseMode(false, true), RunProgress::Mode::Line);
    EXPECT_EQ(RunProgress::ChooseMode(false, false), RunProgress::Mode::None);
    EXPECT_EQ(RunProgress::ChooseMode(true, false), RunProgress::Mode::Json);
    EXPECT_EQ(RunProgress::ChooseMode(true, true), RunProgress::Mode::Json);
}

TEST(RunProgress, LineAndJsonTexts) {
    EXPECT_EQ(RunProgress::LineText({3723, 12.714, 1.0, 1.034, TestState::Running}),
              "1:02:03   12.71 V    1.00 A     1.034 Ah  running");
    EXPECT_EQ(RunProgress::LineText({59, 0.5, 0, 0, TestState::Stopped}),
              "0:00:59    0.50 V    0.00 A     0.000 Ah  stopped");
    EXPECT_EQ(RunProgress::JsonText({20, 12.5, 0.1, 0.25, TestState::Running}),
              "{\"elapsed\":20,\"volts\":12.5,\"amps\":0.1,\"ampHours\":0.25,\"state\":\"running\"}");
    // The last object of a run says how it ended.
    const RunProgress::Ending saved{"cutoff", "/tmp/out.bt1", true};
    const RunProgress::Ending lost{"lost", "/tmp/out.bt1", false};
    EXPECT_EQ(RunProgress::JsonText({7, 3.5, 0, 0.25, TestState::Stopped}, &saved),
              "{\"elapsed\":7,\"volts\":3.5,\"amps\":0,\"ampHours\":0.25,\"state\":\"stopped\",\"reason\":\"cutoff\","
              "\"file\":\"/tmp/out.bt1\"}");
    EXPECT_EQ(RunProgress::JsonText({7, 3.5, 0, 0.25, TestState::Stopped}, &lost),
              "{\"elapsed\":7,\"volts\":3.5,\"amps\":0,\"ampHours\":0.25,\"state\":\"stopped\",\"reason\":\"lost\","
              "\"file\":null}");
}

// Ten ticks a second, one JSON line a second, and the last reading at the end.
TEST(RunProgress, OneJsonObjectASecond) {
    std::ostringstream out;
    RunProgress progress(out, RunProgress::Mode::Json);
    for (int tick = 0; tick < 30; ++tick) progress.Update(At(tick / 10));
    progress.Finish(At(2, TestState::Stopped));
    EXPECT_EQ(out.str(), RunProgress::JsonText(At(0)) + "\n" + RunProgress::JsonText(At(1)) + "\n" +
                             RunProgress::JsonText(At(2)) + "\n" + RunProgress::JsonText(At(2, TestState::Stopped)) +
                             "\n");
}

// The terminal line is redrawn in place; a message first takes it away.
TEST(RunProgress, TerminalLineKeptUpToDate) {
    std::ostringstream out;
    RunProgress progress(out, RunProgress::Mode::Line);
    progress.Update(At(1));
    progress.Update(At(1));
    const std::string first = RunProgress::LineText(At(1));
    EXPECT_EQ(out.str(), "\r" + first);
    progress.Update(Reading{2, 9.0, 10.0, 0.1, TestState::Running});  // same length: nothing to blank
    const std::string second = RunProgress::LineText(Reading{2, 9.0, 10.0, 0.1, TestState::Running});
    ASSERT_EQ(second.size(), first.size());
    progress.Clear();
    progress.Clear();  // nothing left to clear
    progress.Update(At(2));  // drawn again after the message, though its second is not new
    EXPECT_EQ(out.str(), "\r" + first + "\r" + second + "\r" + std::string(second.size(), ' ') + "\r" + "\r" +
                             RunProgress::LineText(At(2)));
    out.str("");
    progress.Finish(At(2, TestState::Stopped));
    EXPECT_EQ(out.str(), "\r" + RunProgress::LineText(At(2, TestState::Stopped)) + "\n");
}

TEST(RunProgress, NothingOnAPipe) {
    std::ostringstream out;
    RunProgress progress(out, RunProgress::Mode::None);
    progress.Update(At(1));
    progress.Clear();
    progress.Finish(At(1, TestState::Stopped));
    EXPECT_EQ(out.str(), "");
}

// The readings are the readout panel's: a test stopped by the user (no
// tested capacity, which only the cutoff sets) ends with the amp-hours it
// drew, not 0.
class RunProgressOfATest : public ControlTest {};

TEST_F(RunProgressOfATest, TakesTheReadoutsAmpHours) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(3650);  // six minutes at the bar's 1 A, after the settling delay
    const Reading running = RunProgress::Of(*app, doc->Current());
    EXPECT_EQ(running.state, TestState::Running);
    EXPECT_NEAR(running.ampHours, running.elapsedSeconds / 3600.0, 0.01);
    app->StopTest();
    ASSERT_EQ(doc->Current()->testedAh, 0.0);
    const Reading stopped = RunProgress::Of(*app, doc->Current());
    EXPECT_EQ(stopped.state, TestState::Stopped);
    EXPECT_EQ(stopped.elapsedSeconds, static_cast<std::uint32_t>(doc->Current()->LastSampleSeconds()));
    EXPECT_NEAR(stopped.ampHours, 0.1, 0.01);
    EXPECT_DOUBLE_EQ(stopped.ampHours, app->AmpHourReadout(doc->Current()));
}

}  // namespace
