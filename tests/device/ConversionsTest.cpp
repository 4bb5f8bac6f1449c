/*
 * Checks the probe and current conversions at their table edges, between table rows and outside
 * the accepted range. ProbeCountToTemp turns a count into Fahrenheit and Celsius and returns
 * whether the count was usable, ProbeTempToCount goes the other way, and AmpsToDac turns a current
 * into its dac number.
 */
#include <gtest/gtest.h>

#include "device/Conversions.h"

namespace {

TEST(ProbeCountToTemp, TableEdgesAndInterpolation) {
    struct Case {
        std::uint16_t count;
        double f;
    };
    // Counts of 85 and below read 180 °F, counts from 800 to 999 read 30 °F, and 453 lies between
    // rows and reads 68 °F.
    for (const Case& c : {Case{800, 30}, Case{790, 31}, Case{85, 180}, Case{50, 180}, Case{900, 30},
                          Case{453, 68}, Case{999, 30}}) {
        double f = 0, celsius = 0;
        ASSERT_TRUE(ProbeCountToTemp(c.count, f, celsius)) << c.count;
        EXPECT_NEAR(f, c.f, 1e-9) << c.count;
        EXPECT_NEAR(celsius, (c.f - 32) * 5 / 9, 1e-9) << c.count;
    }
    double f = 0, celsius = 0;
    ASSERT_TRUE(ProbeCountToTemp(800, f, celsius));
    EXPECT_NEAR(celsius, -1.111, 1e-3);
    // 999 is accepted and 1000 is not.
    EXPECT_FALSE(ProbeCountToTemp(1000, f, celsius));
    EXPECT_FALSE(ProbeCountToTemp(10452, f, celsius));  // the 9999 marker added to a raw count
}

TEST(ProbeTempToCount, TableEdgesAndInterpolation) {
    struct Case {
        double f;
        std::uint16_t count;
    };
    for (const Case& c : {Case{31, 790}, Case{20, 800}, Case{200, 85}, Case{68, 453}, Case{14, 800},
                          Case{180, 85}, Case{30, 800}})
        EXPECT_EQ(ProbeTempToCount(c.f), c.count) << c.f;
}

TEST(AmpsToDac, TableRowsInterpolationAndExtrapolation) {
    struct Case {
        double amps;
        std::uint16_t dac;
    };
    for (const Case& c : {Case{0.04, 0}, Case{0.047, 60}, Case{1.0, 126}, Case{11.383, 820},
                          Case{20.0, 1394}, Case{0.0, 0}, Case{2.17, 205}, Case{40.0, 2727}})
        EXPECT_EQ(AmpsToDac(c.amps), c.dac) << c.amps;
}

}  // namespace
