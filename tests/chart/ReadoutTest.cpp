/*
 * Checks the chart's pointer readout: which sample ReadoutAt picks under a pointer, the text it
 * gives for it, where BoxAt puts its box, and what draws its crosshair. The fixture adds two
 * crossing tests and paints them, and PointOf gives the screen point of a known sample by mapping
 * its amp-hours and volts through the current ScreenMapping. A seeded random check compares
 * ReadoutAt with a scan of every sample on each horizontal axis, zoomed and not, and another feeds
 * samples to a painted chart to see the readout keep up. BoxAt is checked on its own with fixed
 * rectangles.
 */
#include "tests/chart/ChartFixture.h"

#include <random>

#include "tests/support/Checked.h"

namespace {

using Point = DrawSurface::Point;
using Rect = DrawSurface::Rect;

// Two tests that cross: A at 1 A from 5.0 V to 4.0 V in an hour, B at 2 A
// from 5.5 V to 3.5 V in half an hour. Both pass through 0.5 Ah at 4.5 V,
// A with its sample at 1800 s (index 29), B with its one at 900 s (14).
class ReadoutTest : public ChartTest {
protected:
    // Samples start at 60 s, not 0, so index i is at 60(i+1) s: A's index 29 is 1800 s and B's
    // index 14 is 900 s, where both read 4.5 V.
    ReadoutTest() {
        std::vector<std::pair<int, double>> a, b;
        for (int s = 60; s <= 3600; s += 60) a.emplace_back(s, 5.0 - s / 3600.0);
        for (int s = 60; s <= 1800; s += 60) b.emplace_back(s, 5.5 - s / 900.0);
        AddTest("A", a, 4, 2.0f, 1.0f);
        AddTest("B", b, 4, 2.0f, 2.0f);
        // Each test starts from a drawn chart, and PointOf and ReadoutAt are then used against it.
        Paint();
    }
    // Uses the amp-hour position, so it matches the chart only while the horizontal axis is
    // amp-hours, which no ReadoutTest changes.
    Point PointOf(std::size_t test, std::size_t sample) const {
        const TestRun& run = *doc.Tests()[test];
        const Sample& s = run.samples[sample];
        return view.ScreenMapping().PointOf(CDravikDoc::AmpHours(s.seconds, run.testAmps), s.volts);
    }
    static Point Moved(Point p, int dx, int dy) { return {p.x + dx, p.y + dy}; }
};

TEST_F(ReadoutTest, TheNearestSampleOfTheNearestTest) {
    struct Case {
        const char* what;
        Point pointer;
        std::size_t test, sample;
    };
    // On the crossing both tests' samples land on one point, and the expected answer is B's, the
    // test added second. Sixty pixels above A's end, sample 58, up and to the left, lies nearer
    // than 59 straight below.
    const Case cases[] = {
        {"on A's first sample", PointOf(0, 0), 0, 0},
        {"just above A's last sample", Moved(PointOf(0, 59), 0, -6), 0, 59},
        {"beside B's last sample", Moved(PointOf(1, 29), 3, 2), 1, 29},
        {"on the crossing: the test drawn on top", PointOf(0, 29), 1, 14},
        {"just past the crossing, along A", Moved(PointOf(0, 30), -2, 0), 0, 30},
        {"just past the crossing, along B", Moved(PointOf(1, 15), 2, -1), 1, 15},
        {"right of the curves' ends, level with A's", Moved(PointOf(0, 59), 40, 0), 0, 59},
        {"high above A's end: a sample further up A is nearer", Moved(PointOf(0, 59), 0, -60), 0, 58},
    };
    for (const Case& c : cases) {
        const auto r = view.ReadoutAt(c.pointer);
        ASSERT_TRUE(r.has_value()) << c.what;
        EXPECT_EQ(r->test, c.test) << c.what;
        EXPECT_EQ(r->sample, c.sample) << c.what;
        // The readout's point is the sample's own screen point, not the pointer, so the readout
        // snaps to the sample.
        EXPECT_EQ(r->point, PointOf(c.test, c.sample)) << c.what;
    }
    const Rect plot = view.ScreenMapping().Plot();
    // One pixel left of the plot and three right of it give nothing: only pointers inside the plot
    // get a readout.
    EXPECT_FALSE(view.ReadoutAt({plot.left - 1, plot.top + 10}).has_value());   // the voltage band
    EXPECT_FALSE(view.ReadoutAt({plot.right + 3, plot.top + 10}).has_value());  // the legend
}

TEST_F(ReadoutTest, ValuesOfTheSampleInTheStatusBarsFormat) {
    // B's 15 volts up to 900 s sum to 82.5 - 8 = 74.5, and 74.5 x 2 A x 60 s / 3600 = 2.483, shown
    // as 2.48 Wh. The 0.500 Ah is 900 s at 2 A.
    const auto r = view.ReadoutAt(PointOf(1, 14));
    ASSERT_TRUE(r.has_value());
    // B's watt-hours to 900 s: (5.5 x 15 - 8) V x 2 A x 60 s / 3600.
    EXPECT_EQ(r->StatusText(), "B: 0:15:00, 4.50 V, 0.500 Ah, 2.48 Wh");
    EXPECT_EQ(r->BoxLines(), (std::vector<std::string>{"B", "0:15:00", "4.50 V", "0.500 Ah", "2.48 Wh"}));
    // A's first sample at 60 s: 5.0 - 60/3600 = 4.983 V, 60 s at 1 A = 0.0167 Ah, and 4.983 x 1 x
    // 60 / 3600 = 0.083 Wh, each rounded to the decimals shown.
    const auto first = view.ReadoutAt(PointOf(0, 0));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->StatusText(), "A: 0:01:00, 4.98 V, 0.017 Ah, 0.08 Wh");
}

// Pruned ranges never hide the nearest sample: a search against a scan of
// every sample, on noisy curves long enough for a deep tree, on each axis,
// zoomed and not.
TEST_F(ChartTest, NearestSampleAgreesWithAScanOfEverySample) {
    // A fixed seed keeps the noise and the pointers the same on each run, so a failure repeats.
    std::mt19937 random(19);
    std::uniform_real_distribution<double> noise(-0.05, 0.05);
    for (int t = 0; t < 3; ++t) {
        std::vector<std::pair<int, double>> samples;
        // Three tests of 5000, 6500 and 8000 samples with different slopes, each sample jittered
        // by up to 0.05 V so the curves run over one another.
        for (int s = 1; s <= 5000 + 1500 * t; ++s) samples.emplace_back(s, 5.2 - s * 0.0001 * (t + 1) + noise(random));
        AddTest("T" + std::to_string(t), samples, 4, 1.0f, 0.5f + t);
    }
    // The axis is set before the zoom, so each axis is zoomed from its own whole chart, and
    // ZoomOutFull at the end of each pass leaves the next one unzoomed.
    for (const HorizontalAxis axis : {HorizontalAxis::AmpHours, HorizontalAxis::Time, HorizontalAxis::WattHours}) {
        view.SetHorizontalAxis(axis);
        for (const bool zoomed : {false, true}) {
            if (zoomed) view.ZoomToRect({300, 150}, {500, 300});
            Paint();
            const PlotMapping map = view.ScreenMapping();
            const Rect plot = map.Plot();
            std::uniform_int_distribution<int> x(plot.left, plot.right), y(plot.top, plot.bottom);
            for (int i = 0; i < 40; ++i) {
                const Point p{x(random), y(random)};
                const auto r = view.ReadoutAt(p);
                ASSERT_TRUE(r.has_value());
                // Squared distances are kept in doubles: zoomed points can lie far outside the
                // surface, and squaring their pixel offsets could overflow an int.
                double best = 1e300;
                for (std::size_t k = 0; k < doc.TestCount(); ++k) {
                    const TestRun& run = *doc.Tests()[k];
                    ChartSeries series;
                    series.FollowEnergy(run);
                    for (std::size_t j = 0; j < run.samples.size(); ++j) {
                        const Point q = series.PointOf(run, axis, map, j);
                        best = std::min(best, double(q.x - p.x) * (q.x - p.x) + double(q.y - p.y) * (q.y - p.y));
                    }
                }
                const double found = double(r->point.x - p.x) * (r->point.x - p.x) +
                                     double(r->point.y - p.y) * (r->point.y - p.y);
                // Distances are compared, not sample indices, so when two samples are equally
                // near, either one passes.
                EXPECT_EQ(found, best) << "axis " << static_cast<int>(axis) << (zoomed ? " zoomed" : "") << " at "
                                       << p.x << "," << p.y;
            }
            view.ZoomOutFull();
        }
    }
}

// During a test the readout follows the samples as they come, and a
// replaced sample as well.
TEST_F(ChartTest, TheReadoutFollowsNewSamples) {
    std::vector<std::pair<int, double>> samples;
    for (int s = 1; s <= 2000; ++s) samples.emplace_back(s, 5.0 - s * 0.0002);
    AddTest("Running", samples, 4, 1.0f);
    Paint();
    // ReadoutAt runs once before more samples arrive, so the later calls must see samples added
    // after the search was first made.
    ASSERT_TRUE(view.ReadoutAt({700, 200}).has_value());  // the search is made
    for (int s = 2001; s <= 2100; ++s) doc.AddSample(s, 5.0 - s * 0.0002);
    Paint();
    const PlotMapping map = view.ScreenMapping();
    // This map, taken after the repaint, serves both lookups below, and the replaced sample is
    // looked up without painting again.
    const auto last = view.ReadoutAt(map.PointOf(CDravikDoc::AmpHours(2100, 1.0), 5.0 - 2100 * 0.0002));
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->seconds, 2100);
    // The same seconds as the last sample, so the document replaces it rather than adding one, and
    // the readout must find it at its new 3.0 V position.
    doc.AddSample(2100, 3.0);  // replaced: far below the curve now
    const auto moved = view.ReadoutAt(map.PointOf(CDravikDoc::AmpHours(2100, 1.0), 3.0));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->seconds, 2100);
    EXPECT_DOUBLE_EQ(moved->volts, 3.0);
    // An emptied document has no samples, so no pointer gets a readout.
    doc.OnNewDocument();
    EXPECT_FALSE(view.ReadoutAt({400, 200}).has_value());
}

TEST(ChartReadoutBox, BesideThePointAndInsideThePlot) {
    // Rect is left, top, right, bottom here.
    const Rect plot{60, 20, 760, 420};
    struct Case {
        const char* what;
        Point point;
        Rect box;
    };
    // In the bottom-left case the usual place up and to the right already fits, 69..169 across and
    // 351..411 down, so nothing moves.
    const Case cases[] = {
        {"up and to the right", {300, 200}, {308, 132, 408, 192}},
        {"to the left at the right edge", {720, 200}, {612, 132, 712, 192}},
        {"below at the top edge", {300, 40}, {308, 48, 408, 108}},
        {"both at the top right corner", {755, 22}, {647, 30, 747, 90}},
        {"kept inside at the bottom left corner", {61, 419}, {69, 351, 169, 411}},
    };
    // Gap 8 and a 100 by 60 box: at (300, 200) it goes right to 308..408 and up to 132..192. At x
    // 720 the right side would end at 828, past 760, so it flips left to 612..712. At y 40 the top
    // would be -28, above 20, so it drops below to 48..108. A box larger than the plot sits at 61,
    // 21, one pixel in from the plot's corner.
    for (const Case& c : cases) EXPECT_EQ(ChartReadout::BoxAt(c.point, {100, 60}, plot, 8), c.box) << c.what;
    // Larger than the plot: its top left corner inside the frame.
    EXPECT_EQ(ChartReadout::BoxAt({300, 200}, {900, 600}, plot, 8), (Rect{61, 21, 961, 621}));
}

TEST_F(ReadoutTest, CrosshairAndBoxOnlyWhereTheWindowDrawsThem) {
    const auto r = view.ReadoutAt(PointOf(1, 14));
    ASSERT_TRUE(r.has_value());
    RecordingSurface overlay;
    view.DrawReadout(overlay, *r);
    const Rect plot = view.ScreenMapping().Plot();
    // Two lines: a vertical one at the sample's x and a horizontal one at its y, each starting one
    // pixel inside the plot's top or left edge and clipped to the plot's interior.
    const auto lines = overlay.Of("line");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(FIRST_OF(lines).points, (std::vector<Point>{{r->point.x, plot.top + 1}, {r->point.x, plot.bottom}}));
    EXPECT_EQ(LAST_OF(lines).points, (std::vector<Point>{{plot.left + 1, r->point.y}, {plot.right, r->point.y}}));
    EXPECT_EQ(FIRST_OF(lines).clip, (Rect{plot.left + 1, plot.top + 1, plot.right, plot.bottom}));
    ASSERT_EQ(overlay.Of("rect").size(), 1u);
    const Rect box = FIRST_OF(overlay.Of("rect")).rect;
    // The box stays within the plot across, and each of its lines of text starts right of its left
    // edge.
    EXPECT_GE(box.left, plot.left + 1);
    EXPECT_LE(box.right, plot.right);
    for (const std::string& line : r->BoxLines()) {
        ASSERT_NE(overlay.Text(line), nullptr) << line;
        EXPECT_GT(overlay.Text(line)->points[0].x, box.left);
    }
    // The chart itself, on the screen or a page, draws none of it.
    EXPECT_EQ(Paint().Text("0.500 Ah"), nullptr);
    EXPECT_EQ(PrintFirstPage(false).Text("0.500 Ah"), nullptr);
}

}  // namespace
