/*
 * Covers zooming and panning the chart and what depends on them: ChartViewport's range arithmetic
 * on a fixed whole chart, the tick rules ChartScales gives zoomed or not, PlotMapping's conversion
 * between values and pixels, and the saved axis setting. The ZoomTest fixture then drives a view
 * over a one-hour discharge and turns whole paints into text with Trace. That lets the tests show
 * that a zoom and Home, a print made during a zoom, and a freshly made view all draw the same
 * operations. Ranges are written left, right, bottom, top: the horizontal values first, then
 * volts.
 */
#include "tests/chart/ChartFixture.h"

#include <sstream>

#include "chart/AmpHourTicks.h"
#include "chart/ChartScales.h"
#include "chart/ChartSettings.h"
#include "chart/TimeTicks.h"
#include "chart/VoltageTicks.h"
#include "data/TextFormat.h"
#include "data/WattHours.h"
#include "tests/support/Checked.h"
#include "tests/support/MemorySettingsStore.h"

namespace {

using Axes = ChartViewport::Axes;
using Point = DrawSurface::Point;

// Each edge is compared within 1e-6, since zoom arithmetic on doubles need not land exactly.
void ExpectRange(const ChartRange& r, const ChartRange& expected, const std::string& what) {
    EXPECT_NEAR(r.left, expected.left, 1e-6) << what;
    EXPECT_NEAR(r.right, expected.right, 1e-6) << what;
    EXPECT_NEAR(r.bottom, expected.bottom, 1e-6) << what;
    EXPECT_NEAR(r.top, expected.top, 1e-6) << what;
}

// Everything a paint did, one line an operation, to compare two paints.
std::vector<std::string> Trace(const RecordingSurface& s) {
    // Every field that can differ between two paints, the pen, font, clip, rectangle and points,
    // goes into the line, so equal traces mean the same drawing in the same order.
    std::vector<std::string> out;
    for (const auto& op : s.ops) {
        std::ostringstream line;
        line << op.kind << " '" << op.text << "' pen " << op.pen.style << "/" << op.pen.width << "/" << op.pen.colour
             << " font " << op.font.height << "/" << op.font.escapement << " clip " << op.clip.left << ","
             << op.clip.top << "," << op.clip.right << "," << op.clip.bottom << " rect " << op.rect.left << ","
             << op.rect.top << "," << op.rect.right << "," << op.rect.bottom << " at";
        for (const Point& p : op.points) line << " " << p.x << "," << p.y;
        out.push_back(line.str());
    }
    return out;
}

// The whole chart for the viewport cases: 0 to 1.2 across and 3.0 to 6.0 V.
const ChartRange kFull{0, 1.2, 3.0, 6.0};

TEST(ChartViewport, ZoomsPansAndComesBackToTheWholeChart) {
    struct Case {
        const char* what;
        std::function<void(ChartViewport&)> act;
        bool zoomed;
        ChartRange shown;
    };
    // Halving about 0.3 on a 1.2 span gives a span of 0.6 with 0.3 still a quarter in, so
    // 0.15..0.75. 4.5 V sits mid-range, so 3.0 V halves to 3.75..5.25. Zooming out by 3 after
    // halving asks for more than the whole chart, which stops at kFull and no longer counts as
    // zoomed.
    const Case cases[] = {
        {"halved around a point, which stays where it was",
         [](ChartViewport& v) { v.ZoomAround(kFull, 0.3, 4.5, 0.5, Axes::Both); }, true, {0.15, 0.75, 3.75, 5.25}},
        {"the horizontal axis only", [](ChartViewport& v) { v.ZoomAround(kFull, 1.2, 4.5, 0.5, Axes::Horizontal); },
         true, {0.6, 1.2, 3.0, 6.0}},
        {"the voltage axis only", [](ChartViewport& v) { v.ZoomAround(kFull, 0.3, 3.0, 0.25, Axes::Vertical); },
         true, {0, 1.2, 3.0, 3.75}},
        {"out again as far as the whole chart is the whole chart",
         [](ChartViewport& v) {
             v.ZoomAround(kFull, 0.3, 4.5, 0.5, Axes::Both);
             v.ZoomAround(kFull, 0.9, 5.0, 3.0, Axes::Both);
         },
         false, kFull},
        {"no further than the narrowest spans", [](ChartViewport& v) { v.ZoomAround(kFull, 0.6, 4.0, 1e-6, Axes::Both); },
         true, {0.599, 0.601, 3.99, 4.01}},
        {"a rectangle, its corners in any order",
         [](ChartViewport& v) { v.ZoomTo(kFull, {0.9, 0.7, 4.0, 3.5}); }, true, {0.7, 0.9, 3.5, 4.0}},
        {"a rectangle narrower than a zoom goes widens about its middle",
         [](ChartViewport& v) { v.ZoomTo(kFull, {0.5, 0.5, 4.0, 4.0}); }, true, {0.499, 0.501, 3.99, 4.01}},
        {"panned, its spans kept", [](ChartViewport& v) {
             // The pan moves the 0.2-wide, 1 V-tall rectangle by 0.1 and -0.5 in chart units and
             // keeps both spans.
             v.ZoomTo(kFull, {0.2, 0.4, 4.0, 5.0});
             v.Pan(kFull, 0.1, -0.5);
         },
         true, {0.3, 0.5, 3.5, 4.5}},
        {"panned far, the middle stays on the chart", [](ChartViewport& v) {
             // A pan of 10 each way would leave the chart, so the middle stops at the chart's
             // corner, 1.2 and 6.0, and half the view hangs past each edge.
             v.ZoomTo(kFull, {0.2, 0.4, 4.0, 5.0});
             v.Pan(kFull, 10, 10);
         },
         true, {1.1, 1.3, 5.5, 6.5}},
        {"another axis shows the whole chart", [](ChartViewport& v) {
             // The zoom is dropped with the axis change, since a range of amp-hours does not carry
             // over to time.
             v.ZoomTo(kFull, {0.2, 0.4, 4.0, 5.0});
             v.SetAxis(HorizontalAxis::Time);
         },
         false, kFull},
    };
    // With kFull the narrowest spans work out to 0.002 across and 0.02 V. At that floor the range
    // centres on the point, so 4.0 V gives 3.99..4.01 instead of keeping 4.0 a third of the way
    // up. A flat rectangle widens the same way about its middle.
    for (const Case& c : cases) {
        // A fresh viewport for each case, so no zoom carries from one case to the next.
        ChartViewport v;
        c.act(v);
        EXPECT_EQ(v.IsZoomed(), c.zoomed) << c.what;
        ExpectRange(v.Shown(kFull), c.shown, c.what);
    }
}

TEST(ChartScales, TheWholeChartKeepsItsRulesAZoomNamesItsLines) {
    // Unzoomed: the amp-hour and voltage rules as they are.
    const AmpHourTicks ah = AmpHourTicks::For(0.0f, 1.2f);
    // Unzoomed, the amp-hour scale is AmpHourTicks' values labelled with two decimals.
    const auto whole = ChartScales::Horizontal(HorizontalAxis::AmpHours, 0.0f, 1.2f, false);
    ASSERT_EQ(whole.size(), ah.values.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].value, ah.values[i]);
        EXPECT_EQ(whole[i].label, Format("%.2f", ah.values[i]));
    }
    const VoltageTicks volts = VoltageTicks::For(3.0, 6.3);
    // Unzoomed, the voltage scale keeps VoltageTicks' minors and number of majors, labelled with
    // one decimal.
    const auto wholeVolts = ChartScales::Voltage(3.0, 6.3, false);
    EXPECT_EQ(wholeVolts.minors, volts.minors);
    ASSERT_EQ(wholeVolts.majors.size(), volts.majors.size());
    EXPECT_EQ(FIRST_OF(wholeVolts.majors).label, "3.0");

    struct Case {
        const char* what;
        std::vector<ChartScales::Tick> ticks;
        std::vector<std::string> labels;
    };
    const auto labels = [](const std::vector<ChartScales::Tick>& ticks) {
        std::vector<std::string> out;
        for (const auto& t : ticks) out.push_back(t.label);
        return out;
    };
    // Watt-hours from 10.3 to 13.9 step by 0.4 from its first multiple, 10.4, up to 13.6. Time
    // labels are h:mm with hours that do not wrap at a day, so two days reads 48:00. The
    // seven-minute zoom from 3725 s (1:02:05) starts at the next whole minute, 1:03.
    const Case cases[] = {
        // A span of 0.0811 makes steps of 0.008 with three decimals; the
        // whole chart's rule would number them from 1.2345 with two.
        {"amp-hours zoomed: steps of the rule, on its multiples",
         ChartScales::Horizontal(HorizontalAxis::AmpHours, 1.2345, 1.3156, true),
         {"1.240", "1.248", "1.256", "1.264", "1.272", "1.280", "1.288", "1.296", "1.304", "1.312"}},
        {"watt-hours zoomed", ChartScales::Horizontal(HorizontalAxis::WattHours, 10.3, 13.9, true),
         {"10.40", "10.80", "11.20", "11.60", "12.00", "12.40", "12.80", "13.20", "13.60"}},
        {"25 minutes in 5", ChartScales::Horizontal(HorizontalAxis::Time, 0, 1500, false),
         {"0:00", "0:05", "0:10", "0:15", "0:20", "0:25"}},
        {"three hours in 30 minutes", ChartScales::Horizontal(HorizontalAxis::Time, 0, 3 * 3600 + 59, false),
         {"0:00", "0:30", "1:00", "1:30", "2:00", "2:30", "3:00"}},
        {"two days in 6 hours", ChartScales::Horizontal(HorizontalAxis::Time, 0, 48 * 3600, false),
         {"0:00", "6:00", "12:00", "18:00", "24:00", "30:00", "36:00", "42:00", "48:00"}},
        {"a zoom of seven minutes", ChartScales::Horizontal(HorizontalAxis::Time, 3725, 4150, true),
         {"1:03", "1:04", "1:05", "1:06", "1:07", "1:08", "1:09"}},
    };
    for (const Case& c : cases) EXPECT_EQ(labels(c.ticks), c.labels) << c.what;

    // Zoomed into less than a volt: the rule in tenths, hundredths.
    const auto knee = ChartScales::Voltage(1.07, 1.31, true);
    // From 1.07 to 1.31 V the majors step by 0.05 with two decimals and the minors by 0.01 from
    // 1.07. From 4.001 to 4.07 the labels take three decimals, and the last one falls on the top
    // itself.
    std::vector<std::string> kneeLabels;
    for (const auto& t : knee.majors) kneeLabels.push_back(t.label);
    EXPECT_EQ(kneeLabels, (std::vector<std::string>{"1.10", "1.15", "1.20", "1.25", "1.30"}));
    EXPECT_NEAR(FIRST_OF(knee.minors), 1.07, 1e-9);
    EXPECT_NEAR(ELEMENT_OF(knee.minors, 1), 1.08, 1e-9);
    const auto fine = ChartScales::Voltage(4.001, 4.07, true);
    EXPECT_EQ(FIRST_OF(fine.majors).label, "4.010");
    EXPECT_EQ(LAST_OF(fine.majors).label, "4.070");
}

TEST(PlotMapping, ValuesToPointsAndBack) {
    // The plot is 400 pixels across for 0 to 2 and 400 pixels down for 4 to 8 V, so 200 pixels a
    // unit and 100 a volt. (1, 6) lands at 100 + 200 = 300 and 420 - 200 = 220.
    const PlotMapping map({100, 20, 500, 420}, {0, 2, 4, 8});
    EXPECT_EQ(map.PointOf(0, 4), (Point{100, 420}));
    EXPECT_EQ(map.PointOf(1, 6), (Point{300, 220}));
    // -0.001 falls at 99.8 pixels, which rounding would have made 100.
    EXPECT_EQ(map.PointOf(-0.001, 8), (Point{99, 20}));  // floor, toward minus infinity
    EXPECT_EQ(map.XOffset(1e12), 1000000);                // far values stay within a surface
    EXPECT_DOUBLE_EQ(map.XAt(300), 1.0);
    // Pixel 120 is 300 pixels above the bottom, three quarters of 400, so 4 + 3 = 7 V.
    EXPECT_DOUBLE_EQ(map.VoltsAt(120), 7.0);
    // Contains counts the right and bottom edges themselves as inside the plot.
    EXPECT_TRUE(map.Contains({500, 420}));
    EXPECT_FALSE(map.Contains({501, 200}));
}

TEST(ChartSettingsStore, RemembersTheAxisAndReadsNonsenseAsAmpHours) {
    MemorySettingsStore store;
    // An empty store gives amp-hours.
    EXPECT_EQ(ChartSettings::Load(store).axis, HorizontalAxis::AmpHours);
    ChartSettings{HorizontalAxis::WattHours}.Save(store);
    EXPECT_EQ(ChartSettings::Load(store).axis, HorizontalAxis::WattHours);
    // A stored 7 is read as nonsense and falls back to amp-hours rather than being used as it is.
    store.WriteInt("Chart", "HorizontalAxis", 7);
    EXPECT_EQ(ChartSettings::Load(store).axis, HorizontalAxis::AmpHours);
    EXPECT_FALSE(ChartSettings::Load(store).showBatteryTemperature);  // off by default
    ChartSettings{HorizontalAxis::Time, true}.Save(store);
    EXPECT_TRUE(ChartSettings::Load(store).showBatteryTemperature);
}

// A discharge of four NiCd cells at 1 A: 5.4 V falling to 4.0, with a knee.
class ZoomTest : public ChartTest {
protected:
    void AddDischarge() {
        std::vector<std::pair<int, double>> samples;
        // Until 3000 s the voltage falls 0.0002 V a second, from 5.388 V at 60 s to about 4.8 V.
        // After that it falls 0.0013 V a second through the knee, ending at 4.02 V at 3600 s.
        for (int s = 60; s <= 3600; s += 60) samples.emplace_back(s, s < 3000 ? 5.4 - s * 0.0002 : 4.8 - (s - 3000) * 0.0013);
        AddTest("Pack", samples);
    }
};

TEST_F(ZoomTest, ARectangleZoomShowsItsValuesAndHomeThePartsChartExactly) {
    AddDischarge();
    const std::vector<std::string> whole = Trace(Paint());
    // The mapping before the zoom turns the dragged pixels into the values the zoom must show.
    const PlotMapping before = view.ScreenMapping();
    // Around the knee, dragged from its bottom right to its top left.
    const int invalidations = viewHost.invalidations;
    // The corners are given bottom-right first, and the range must still come out with left below
    // right and bottom below top.
    view.ZoomToRect({795, 215}, {520, 90});
    EXPECT_TRUE(view.Viewport().IsZoomed());
    // The zoom must ask the host to redraw, so the invalidation count only has to rise.
    EXPECT_GT(viewHost.invalidations, invalidations);
    const ChartRange shown = view.ShownRange();
    ExpectRange(shown, {before.XAt(520), before.XAt(795), before.VoltsAt(215), before.VoltsAt(90)}, "the knee");
    const RecordingSurface& zoomed = Paint();
    // The scales follow the range shown, and the curve the range.
    for (const auto& tick : ChartScales::Horizontal(HorizontalAxis::AmpHours, shown.left, shown.right, true))
        EXPECT_NE(zoomed.Text(tick.label), nullptr) << tick.label;
    for (const auto& tick : ChartScales::Voltage(shown.bottom, shown.top, true).majors)
        EXPECT_NE(zoomed.Text(tick.label), nullptr) << tick.label;
    // The zoomed range starts past zero, so the whole chart's first label is gone.
    EXPECT_EQ(zoomed.Text("0.00"), nullptr);
    const auto curve = zoomed.Of("polyline");
    ASSERT_EQ(curve.size(), 1u);
    // 63..795 across and 24..437 down is the plot inside the fixture's window. The last sample
    // mapped through it with the shown range must match the curve's end.
    const PlotMapping map({63, 24, 795, 437}, shown);
    EXPECT_EQ(LAST_OF(LAST_OF(curve).points), map.PointOf(1.0, 4.8 - 600 * 0.0013));
    EXPECT_LT(LAST_OF(curve).points.size(), 25u);  // the 16 samples shown, one either side

    // A sample arriving keeps the range; Home gives the chart back as it was
    // never zoomed.
    doc.AddSample(3660, 3.9);
    ExpectRange(view.ShownRange(), shown, "after a sample");
    view.ZoomOutFull();
    EXPECT_FALSE(view.Viewport().IsZoomed());
    // A view made anew on the same document and window size has never been zoomed, so matching its
    // trace shows that Home leaves nothing behind.
    CDravikView never{&doc, nullptr};
    never.OnInitialUpdate();
    never.SetClientSize(800, 500);
    RecordingSurface fresh;
    never.OnDraw(fresh);
    EXPECT_EQ(Trace(Paint()), Trace(fresh));
}

TEST_F(ZoomTest, TheWheelKeepsTheValueUnderThePointer) {
    AddDischarge();
    Paint();
    const Point pointer{600, 300};
    // These are the values under the pointer before zooming, and two zooms of 0.8 must leave them
    // there within 1e-9.
    const double x = view.ScreenMapping().XAt(pointer.x), v = view.ScreenMapping().VoltsAt(pointer.y);
    view.ZoomAround(pointer, 0.8, Axes::Both);
    view.ZoomAround(pointer, 0.8, Axes::Both);
    EXPECT_NEAR(view.ScreenMapping().XAt(pointer.x), x, 1e-9);
    EXPECT_NEAR(view.ScreenMapping().VoltsAt(pointer.y), v, 1e-9);
    const ChartRange full = view.FullRange(), shown = view.ShownRange();
    // Two zooms of 0.8 leave 0.8 x 0.8 = 0.64 of the whole span.
    EXPECT_NEAR(shown.right - shown.left, (full.right - full.left) * 0.64, 1e-9);
    view.PanByPixels(100, 0);  // dragged right: earlier values come in
    // 732 is the plot's width, 795 - 63, so 100 pixels move the range by 100/732 of its span,
    // toward smaller values.
    EXPECT_NEAR(view.ShownRange().left, shown.left - 100.0 / 732 * (shown.right - shown.left), 1e-9);
}

TEST_F(ZoomTest, PrintsAndANewDocumentNeverSeeTheZoom) {
    AddDischarge();
    Paint();
    // Printed before any zoom, so the print made during the zoom must draw the same operations.
    const std::vector<std::string> printed = Trace(PrintFirstPage(false));
    const ChartRange whole = view.FullRange();
    Paint();
    view.ZoomToRect({400, 100}, {700, 400});
    Paint();
    EXPECT_EQ(Trace(PrintFirstPage(false)), printed);
    // What Chart Properties shows stays the whole chart's.
    EXPECT_EQ(view.m_fAmpHrLeft, whole.left);
    EXPECT_EQ(view.m_fAmpHrRight, whole.right);
    EXPECT_EQ(view.m_dVoltBottom, whole.bottom);
    EXPECT_EQ(view.m_dVoltTop, whole.top);
    doc.OnNewDocument();
    EXPECT_FALSE(view.Viewport().IsZoomed());
}

TEST_F(ZoomTest, TimeAndWattHourAxesOnTheScreenAndInPrints) {
    AddDischarge();
    const TestRun& test = *doc.Current();
    struct Case {
        HorizontalAxis axis;
        const char* title;
        double lastX;   // of the last sample
        double right;   // of the whole chart
        const char* tick;
    };
    // The watt-hour end is 1.2 times the test's total, just as the time end is 1.2 times its last
    // second.
    const double wh = WattHours::Total(test);
    // The amp-hour end grew with the samples and stays as it grew.
    const double ahEnd = view.m_fAmpHrRight;
    // For time, 3600 s gives a whole-chart end of 4320 s, so the ticks reach 1:10 (4200 s).
    for (const Case& c : {Case{HorizontalAxis::Time, "Time (h:mm)", 3600, 3600 * 1.2, "1:10"},
                          Case{HorizontalAxis::WattHours, "WattHrs", wh, wh * 1.2, "3.00"},
                          Case{HorizontalAxis::AmpHours, "AmpHrs", 1.0, ahEnd, "0.60"}}) {
        view.SetHorizontalAxis(c.axis);
        EXPECT_NEAR(view.FullRange().right, c.right, 1e-6) << c.title;
        const RecordingSurface& s = Paint();
        EXPECT_NE(s.Text(c.title), nullptr) << c.title;
        EXPECT_NE(s.Text(c.tick), nullptr) << c.title;
        const PlotMapping map({63, 24, 795, 437}, view.FullRange());
        // The curve's last point is the last sample at its own axis value: 3600 s, its total
        // watt-hours, or 1.0 Ah for an hour at 1 A.
        EXPECT_EQ(LAST_OF(LAST_OF(s.Of("polyline")).points), map.PointOf(c.lastX, test.LastVolts())) << c.title;
        EXPECT_NE(PrintFirstPage(false).Text(c.title), nullptr) << c.title;
    }
    // A running test moves the end of the time axis only beyond its margin.
    view.SetHorizontalAxis(HorizontalAxis::Time);
    // 3700 s leaves the end at 4320. Then 4200 s, though still short of 4320, moves it to 4200 x
    // 1.2 = 5040.
    doc.AddSample(3700, 3.9);
    EXPECT_DOUBLE_EQ(view.FullRange().right, 3600 * 1.2);
    doc.AddSample(4200, 3.8);
    EXPECT_DOUBLE_EQ(view.FullRange().right, 4200 * 1.2);
}

}  // namespace
