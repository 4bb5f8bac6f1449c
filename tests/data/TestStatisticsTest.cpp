#include <gtest/gtest.h>

#include <cmath>

#include "data/TestStatistics.h"
#include "tests/support/TestRunFiles.h"

namespace {

constexpr double kNone = SampleExtra::kAbsent;

// What is absent stays absent: no samples give no average or C-rate, no
// rating no percentage; marks of a range the analyzer could not read are
// no voltage; the hottest battery reading counts, absent ones not at all.
TEST(TestStatistics, AbsentWhereNothingGivesThem) {
    TestRun empty = MakeRun("E", {}, 2.0);
    const TestStatistics none = TestStatistics::Of(empty);
    EXPECT_EQ(none.seconds, 0);
    EXPECT_EQ(none.wattHours, 0.0);
    EXPECT_FALSE(none.averageVolts);
    EXPECT_FALSE(none.meanCRate);
    EXPECT_FALSE(none.maxBatteryC);
    EXPECT_FALSE(none.internalResistance);
    EXPECT_EQ(none.ratedPercent, 0.0);  // the default profile's 1 Ah, none of it drawn

    TestRun run = MakeRun("R", {{10, 6.0}, {20, -1.0}, {40, 4.0}}, 1.0);
    run.profile.capacityAh = 0;
    run.samples.SetExtra(0, {1.0, 30.0, kNone});
    run.samples.SetExtra(1, {1.0, kNone, kNone});
    run.samples.SetExtra(2, {1.0, 28.5, kNone});
    const TestStatistics stats = TestStatistics::Of(run);
    EXPECT_EQ(stats.averageVolts, (6.0 * 10 + 4.0 * 20) / 30);
    EXPECT_FALSE(stats.ratedPercent);
    EXPECT_FALSE(stats.meanCRate);
    EXPECT_EQ(stats.maxBatteryC, 30.0);
}

TEST(TestStatistics, TimeLeftAtThePresentCurrent) {
    struct Case {
        double rated, drawn, amps;
        std::optional<double> seconds;
    } cases[] = {
        {2.0, 0.5, 1.5, 3600.0},  // 1.5 Ah left at 1.5 A
        {2.0, 2.5, 1.0, 0.0},     // past the rating
        {2.0, 0.5, 0.0, std::nullopt},
        {0.0, 0.0, 1.0, std::nullopt},
        {2.0, 0.5, std::nan(""), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestStatistics::SecondsLeft(c.rated, c.drawn, c.amps), c.seconds) << c.rated << " " << c.amps;
}

}  // namespace
