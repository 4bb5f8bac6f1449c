#include <gtest/gtest.h>

#include "platform/time/TickPacer.h"
#include "platform/time/TimeLapse.h"

namespace {

// The program's clock moves a tick at a time, the ticks due following the
// host's clock times the speed.
TEST(TimeLapse, TicksFollowTheHostTimesTheSpeed) {
    VirtualClock host(5000, 1700000000);
    TimeLapse lapse(host, 300);
    EXPECT_EQ(lapse.IntervalMs(), 1);
    EXPECT_EQ(lapse.TicksDue(10000), 0);
    host.Advance(100);
    EXPECT_EQ(lapse.TicksDue(10000), 300);
    EXPECT_EQ(lapse.TicksDue(50), 50);  // a few at a time
    const std::int64_t start = lapse.ProgramClock().ElapsedMs();
    for (int i = 0; i < 300; ++i) lapse.Advance();
    EXPECT_EQ(lapse.ProgramClock().ElapsedMs() - start, 30000);
    EXPECT_EQ(lapse.ProgramClock().WallSeconds(), host.WallSeconds());  // only elapsed time runs fast
    EXPECT_EQ(lapse.TicksDue(10000), 0);
    lapse.WaitForNextTick();  // the host moves on to the next tick's moment
    EXPECT_EQ(host.ElapsedMs(), 5101);
    EXPECT_GE(lapse.TicksDue(10000), 1);
}

TEST(TimeLapse, SlowMotionWaitsLonger) {
    VirtualClock host;
    TimeLapse lapse(host, 0.5);
    EXPECT_EQ(lapse.IntervalMs(), 200);
    host.Advance(199);
    EXPECT_EQ(lapse.TicksDue(10), 0);
    host.Advance(1);
    EXPECT_EQ(lapse.TicksDue(10), 1);
}

// Real-time ticks every 100 ms; after the machine slept an hour the loop
// goes on from then, at its pace, instead of running 36,000 ticks at once.
TEST(TickPacer, KeepsThePaceAndGoesOnFromASleep) {
    VirtualClock clock(5000, 1700000000);
    TickPacer pacer(clock, 100);
    pacer.WaitForNext();
    EXPECT_EQ(clock.ElapsedMs(), 5100);
    clock.Advance(30);  // the tick's own work
    pacer.WaitForNext();
    EXPECT_EQ(clock.ElapsedMs(), 5200);
    clock.Suspend(3600 * 1000);
    pacer.WaitForNext();  // overdue: at once
    const std::int64_t resumed = clock.ElapsedMs();
    pacer.WaitForNext();
    EXPECT_EQ(clock.ElapsedMs(), resumed + 100);
}

}  // namespace
