#include <gtest/gtest.h>

#include <optional>

#include "data/WattHours.h"
#include "tests/support/TestRunFiles.h"

namespace {

TEST(WattHours, VoltsTimesAmpsTimesTheSecondsSinceTheSampleBefore) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, double>> samples;
        double amps;
        double wattHours;
        // The current each sample measured, where the test kept one.
        std::vector<double> measured = {};
    };
    constexpr double kNone = SampleExtra::kAbsent;
    const Case cases[] = {
        {"no samples", {}, 2.0, 0.0},
        // The first sample counts from the test's elapsed 0.
        {"one sample", {{5, 12.0}}, 2.0, 12.0 * 2 * 5 / 3600},
        {"uneven steps", {{5, 12.0}, {6, 11.0}, {8, 10.0}}, 2.0, (12.0 * 5 + 11.0 * 1 + 10.0 * 2) * 2 / 3600},
        {"an hour at 6 V and 1.5 A", {{1800, 6.0}, {3600, 6.0}}, 1.5, 9.0},
        // The analyzer's marks for a range it cannot read are no voltage.
        {"over range and invalid range", {{10, 5.0}, {20, -1.0}, {30, -10.0}}, 1.0, 5.0 * 10 / 3600},
        {"the measured current",
         {{5, 12.0}, {6, 11.0}, {8, 10.0}},
         2.0,
         (12.0 * 2.2 * 5 + 11.0 * 1.8 * 1 + 10.0 * 2.0 * 2) / 3600,
         {2.2, 1.8, 2.0}},
        {"the test amps where a sample kept no current",
         {{10, 6.0}, {20, 6.0}, {30, 6.0}},
         1.0,
         (6.0 * 1.5 * 10 + 6.0 * 1.0 * 10 + 6.0 * 0.5 * 10) / 3600,
         {1.5, kNone, 0.5}},
    };
    for (const Case& c : cases) {
        TestRun run = MakeRun("T", c.samples, c.amps);
        for (std::size_t i = 0; i < c.measured.size(); ++i) run.samples.SetExtra(i, {c.measured[i], kNone, kNone});
        EXPECT_NEAR(WattHours::Total(run), c.wattHours, 1e-12) << c.what;
        WattHours sums;
        sums.Follow(run);
        ASSERT_EQ(sums.Size(), c.samples.size()) << c.what;
        if (!c.samples.empty()) {
            EXPECT_EQ(sums.Through(sums.Size() - 1), WattHours::Total(run)) << c.what;
        }
    }
}

// The running sums follow every change of the samples: appended in order,
// a replaced voltage, a sample put in between, other amps, a current kept
// afterwards, another run in the same place.
TEST(WattHours, RunningSumsFollowTheSamples) {
    std::optional<TestRun> run(MakeRun("T", {{10, 4.0}, {20, 4.0}}, 1.0));
    WattHours sums;
    const auto followed = [&] {
        sums.Follow(*run);
        return sums.Size() == run->samples.size() ? sums.Through(sums.Size() - 1) : -1.0;
    };
    EXPECT_DOUBLE_EQ(followed(), 80.0 / 3600);
    run->samples.Insert(30, 3.0);
    EXPECT_DOUBLE_EQ(followed(), 110.0 / 3600);
    run->samples.Insert(20, 2.0);  // replaced
    EXPECT_DOUBLE_EQ(followed(), 90.0 / 3600);
    run->samples.Insert(15, 6.0);  // in between: 10 s at 4, 5 at 6, 5 at 2, 10 at 3
    EXPECT_DOUBLE_EQ(followed(), 110.0 / 3600);
    EXPECT_DOUBLE_EQ(sums.Through(1), 70.0 / 3600);
    run->testAmps = 2.0;
    EXPECT_DOUBLE_EQ(followed(), 220.0 / 3600);
    run->samples.SetExtra(0, {1.0, 20.0, 30.0});  // the first 10 s measured 1 A
    EXPECT_DOUBLE_EQ(followed(), 180.0 / 3600);
    run.emplace(MakeRun("U", {{10, 1.0}}, 1.0));
    EXPECT_DOUBLE_EQ(followed(), 10.0 / 3600);
}

}  // namespace
