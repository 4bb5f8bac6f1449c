#include "tests/chart/ChartFixture.h"

#include <algorithm>
#include <cmath>


#include "chart/AmpHourTicks.h"
#include "chart/ChartScales.h"
#include "chart/VoltageTicks.h"
#include "tests/support/Checked.h"

namespace {

using Rect = DrawSurface::Rect;
using Point = DrawSurface::Point;
constexpr auto Rgb = DrawSurface::Rgb;

bool SameColour(const DrawSurface::Pen& p, DrawSurface::Colour c) { return p.colour == c; }

std::vector<RecordingSurface::Op> LinesIn(const RecordingSurface& s, DrawSurface::Colour colour) {
    std::vector<RecordingSurface::Op> out;
    for (const auto& op : s.Of("line"))
        if (SameColour(op.pen, colour)) out.push_back(op);
    return out;
}

TEST_F(ChartTest, NothingWithoutACurrentTest) {
    EXPECT_TRUE(Paint().ops.empty());
}

TEST_F(ChartTest, FrameShadowAndBackground) {
    AddTest("T", {{0, 5.0}, {1800, 4.8}});
    const RecordingSurface& s = Paint();
    EXPECT_EQ(view.PlotLeft(), 63);
    EXPECT_EQ(view.PlotRight(), 795);
    EXPECT_EQ(view.PlotTop(), 24);
    EXPECT_EQ(view.PlotBottom(), 437);
    const auto fills = s.Of("fill");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, (Rect{0, 0, 800, 500}));
    EXPECT_EQ(fills[0].brush.colour, Rgb(255, 255, 240));
    const auto rects = s.Of("rect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].rect, (Rect{63, 24, 796, 438}));  // its pixels on 63, 24, 795 and 437
    EXPECT_EQ(rects[0].brush.colour, Rgb(255, 255, 255));
    const auto shadow = LinesIn(s, Rgb(64, 64, 64));
    ASSERT_EQ(shadow.size(), 4u);  // two pixels thick on the screen
    EXPECT_EQ(shadow[0].points, (std::vector<Point>{{64, 438}, {796, 438}}));
    EXPECT_EQ(shadow[1].points, (std::vector<Point>{{796, 438}, {796, 24}}));
    EXPECT_EQ(shadow[3].points, (std::vector<Point>{{797, 439}, {797, 25}}));
    EXPECT_TRUE(s.Of("polygon").empty() && s.Of("ellipse").empty());  // no markers on the screen
}

TEST(ChartTicks, VoltageStepsForTheExampleRanges) {
    struct Case {
        double bottom, top, major, minor;
    };
    for (const Case& c : {Case{2, 5, 0.5, 0.1}, Case{2, 9.5, 1, 0.1}, Case{1, 10, 2, 0.1}, Case{0, 12, 2, 0.2},
                          Case{0, 5, 0.5, 0.1}, Case{0, 5.01, 1, 0.1}, Case{0, 30, 5, 0.2}}) {
        const VoltageTicks t = VoltageTicks::For(c.bottom, c.top);
        EXPECT_EQ(t.major, c.major) << c.top - c.bottom;
        EXPECT_EQ(t.minor, c.minor) << c.top - c.bottom;
    }
    const VoltageTicks t = VoltageTicks::For(9.4, 12.6);
    EXPECT_NEAR(FIRST_OF(t.majors), 9.5, 1e-9);
    EXPECT_NEAR(LAST_OF(t.majors), 12.5, 1e-9);
    EXPECT_NEAR(FIRST_OF(t.minors), 9.4, 1e-9);
    EXPECT_LT(LAST_OF(t.minors), 12.6);
}

// Above 30 V of range (Chart Properties allows up to 100 V) the steps come
// from the 1-2-5 series: 5 to 10 numbered values, at most 5 lines between
// two of them, never the hundreds of lines of 0.2 V the narrow rule draws.
TEST(ChartTicks, WideVoltageRangesStayReadable) {
    for (double bottom : {0.0, 0.25, 3.0, 17.5, 40.0}) {
        for (double r = 30.25; r <= 100.0 - bottom + 1e-9; r += 0.25) {
            const double top = bottom + r;
            const VoltageTicks t = VoltageTicks::For(bottom, top);
            const double decade = std::pow(10.0, std::floor(std::log10(t.major)));
            const double m = t.major / decade;
            EXPECT_TRUE(std::abs(m - 1) < 1e-9 || std::abs(m - 2) < 1e-9 || std::abs(m - 5) < 1e-9)
                << bottom << " to " << top << ": " << t.major;
            EXPECT_GE(t.majors.size(), 5u) << bottom << " to " << top;
            EXPECT_LE(t.majors.size(), 10u) << bottom << " to " << top;
            EXPECT_LE(t.minors.size(), (t.majors.size() + 1) * 5) << bottom << " to " << top;
            for (std::size_t i = 0; i + 1 < t.majors.size(); ++i) {
                const auto between = std::count_if(t.minors.begin(), t.minors.end(), [&](double v) {
                    return v > ELEMENT_OF(t.majors, i) + 1e-9 && v < ELEMENT_OF(t.majors, i + 1) - 1e-9;
                });
                EXPECT_LE(between, 5) << bottom << " to " << top;
            }
        }
    }
    // The range of the report: 0 to 100 V numbered every 20 V, not at 17, 34, 51.
    const VoltageTicks hundred = VoltageTicks::For(0, 100);
    EXPECT_EQ(hundred.majors, (std::vector<double>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(hundred.minor, 4);
}

TEST(ChartTicks, AmpHourStepsAndLabels) {
    const AmpHourTicks wide = AmpHourTicks::For(0.0f, 1.2f);
    EXPECT_EQ(wide.places, 1);
    EXPECT_FLOAT_EQ(wide.step, 0.1f);
    EXPECT_STREQ(wide.format, "%.2f");
    const AmpHourTicks narrow = AmpHourTicks::For(0.0f, 0.05f);
    EXPECT_EQ(narrow.places, 3);
    EXPECT_FLOAT_EQ(narrow.step, 0.005f);
    EXPECT_STREQ(narrow.format, "%.3f");
    EXPECT_STREQ(AmpHourTicks::For(0.05f, 0.1f).format, "%.2f");  // ends at 0.1: two decimals
    EXPECT_FLOAT_EQ(AmpHourTicks::For(0.0f, 0.005f).step, 0.001f);
}

TEST_F(ChartTest, ScalesAndGridlinesStrictlyInside) {
    AddTest("T", {{0, 5.0}, {1800, 4.0}});
    view.m_bAutomatic = false;
    view.m_dVoltBottom = 3.0;
    view.m_dVoltTop = 6.0;
    view.m_fAmpHrLeft = 0.0f;
    view.m_fAmpHrRight = 1.2f;
    const RecordingSurface& s = Paint();
    for (const char* label : {"3.0", "3.5", "4.0", "5.5", "6.0"}) EXPECT_NE(s.Text(label), nullptr) << label;
    const auto major = LinesIn(s, Rgb(192, 192, 255));
    std::vector<int> voltLines, ahLines;
    for (const auto& op : major) {
        if (op.points[0].y == op.points[1].y) voltLines.push_back(op.points[0].y);
        else ahLines.push_back(op.points[0].x);
    }
    // 3.5 to 5.5 in halves: the bottom and the top get numbers only.
    ASSERT_EQ(voltLines.size(), 5u);
    EXPECT_EQ(FIRST_OF(voltLines), 437 - view.VoltOffset(3.5));
    EXPECT_EQ(LAST_OF(voltLines), 437 - view.VoltOffset(5.5));
    for (int x : ahLines) {
        EXPECT_GT(x, 63);
        EXPECT_LT(x, 795);
    }
    EXPECT_GE(ahLines.size(), 10u);
    ASSERT_NE(s.Text("4.0"), nullptr);
    ASSERT_NE(s.Text("0.60"), nullptr);
    const auto& label = *s.Text("4.0");
    EXPECT_EQ(label.points[0], (Point{63 - 3 - 2, 437 - view.VoltOffset(4.0) - 7}));  // centred on its line
    EXPECT_EQ(label.align, DrawSurface::kRight | DrawSurface::kTop);
    const auto& ah = *s.Text("0.60");
    EXPECT_EQ(ah.font.escapement, 900);
    EXPECT_EQ(ah.points[0], (Point{63 + view.AmpHrOffset(0.6f) - 6, 437 + 4}));
    for (const auto& op : LinesIn(s, Rgb(220, 220, 220))) {
        EXPECT_GT(op.points[0].y, 24);
        EXPECT_LT(op.points[0].y, 437);
    }
}

TEST_F(ChartTest, GridlinesOff) {
    AddTest("T", {{0, 5.0}, {1800, 4.0}});
    view.m_bShowGridlines = false;
    const RecordingSurface& s = Paint();
    EXPECT_TRUE(LinesIn(s, Rgb(192, 192, 255)).empty());
    EXPECT_TRUE(LinesIn(s, Rgb(220, 220, 220)).empty());
    for (const auto& op : s.Of("text")) EXPECT_NE(op.font.height, -12) << op.text;  // no voltage numbers
    EXPECT_NE(s.Text("0.00"), nullptr);  // the amp-hour numbers stay
    EXPECT_NE(s.Text("VOLTS"), nullptr);
    EXPECT_NE(s.Text("AmpHrs"), nullptr);
    EXPECT_EQ(s.Of("rect").size(), 1u);
}

TEST_F(ChartTest, CutoffLineWhenAskedForOrRunning) {
    AddTest("T", {{0, 5.0}, {1800, 4.0}});
    EXPECT_EQ(Paint().Text("Test Cutoff V"), nullptr);
    view.m_bShowCutoffLine = true;
    const RecordingSurface& s = Paint();
    const auto* label = s.Text("Test Cutoff V");
    ASSERT_NE(label, nullptr);
    const int y = 437 - view.VoltOffset(4 * static_cast<double>(3.6f / 4));
    EXPECT_EQ(label->points[0], (Point{795 - 2, y}));
    EXPECT_EQ(label->textColour, Rgb(128, 192, 192));
    const auto dotted = LinesIn(s, Rgb(128, 192, 192));
    ASSERT_EQ(dotted.size(), 1u);
    EXPECT_EQ(dotted[0].pen.style, DrawSurface::kDot);
    EXPECT_EQ(dotted[0].points, (std::vector<Point>{{63 - 3, y}, {795, y}}));

    view.m_bShowCutoffLine = false;
    host.running = true;  // a running test shows its cutoff whatever the option
    EXPECT_NE(Paint().Text("Test Cutoff V"), nullptr);
    doc.Current()->cutoffOn = 0;  // as a test read from a file
    view.m_bShowCutoffLine = true;
    EXPECT_EQ(Paint().Text("Test Cutoff V"), nullptr);
}

TEST_F(ChartTest, TitleForOneTestLegendForSeveral) {
    AddTest("Pack 1", {{0, 5.0}, {1800, 4.0}});
    RecordingSurface& one = Paint();
    const auto* title = one.Text("Pack 1: 4 NiCd cells, 1.0 Ah @ 1.00A");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->points[0], (Point{400, 5}));
    EXPECT_EQ(one.Text("Legend"), nullptr);

    AddTest("Pack 2", {{0, 5.1}, {1800, 4.1}});
    const RecordingSurface& two = Paint();
    EXPECT_EQ(two.Text("Pack 1: 4 NiCd cells, 1.0 Ah @ 1.00A"), nullptr);
    ASSERT_NE(two.Text("Legend"), nullptr);
    // As wide as the longer description, "4 NiCd cells, 1.0 Ah @ 1.00A" (28 characters of 6
    // pixels in the 8-point font), plus 6; the names take 6 x 7 + 30.
    EXPECT_EQ(view.m_nLegendWidth, 28 * 6 + 6);
    EXPECT_EQ(view.PlotTop(), 5);
    EXPECT_EQ(view.PlotRight(), 800 - view.m_nLegendWidth - 5);
    const auto* name = two.Text("Pack 2");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->align, DrawSurface::kLeft | DrawSurface::kBaseline);
    EXPECT_EQ(name->points[0].x, 800 - 5 - view.m_nLegendWidth + 6 + 25);
}

// With the recorder's metrics: the heading is 16 high with 1 of leading, a
// name line 15 + 1, a description line 12 + 1 with a descent of 2.
TEST_F(ChartTest, LegendEntriesOneUnderTheOther) {
    AddTest("Pack 1", {{0, 5.0}, {1800, 4.0}});
    AddTest("Pack 2", {{0, 5.1}, {1800, 4.1}});
    doc.Current()->description = "second";
    const RecordingSurface& s = Paint();
    const int lx = 800 - 5 - view.m_nLegendWidth + 6;
    const int first = view.PlotTop() + 16 + 1 + 20;  // heading, its leading, then a gap of 20
    const int step = 15 + 1 + 12 + 1 + 4;            // name line, description line, 4 between entries
    ASSERT_NE(s.Text("Pack 1"), nullptr);
    EXPECT_EQ(s.Text("Legend")->points[0], (Point{lx + (view.m_nLegendWidth - 6) / 2, view.PlotTop()}));
    EXPECT_EQ(s.Text("Pack 1")->points[0], (Point{lx + 25, first}));
    EXPECT_EQ(s.Text("4 NiCd cells, 1.0 Ah @ 1.00A")->points[0], (Point{lx, first + 16}));  // under its name
    EXPECT_EQ(s.Text("Pack 2")->points[0], (Point{lx + 25, first + step}));
    EXPECT_EQ(s.Text("second")->points[0], (Point{lx, first + step + 16}));
    // The line sample sits half the name's ascent above its baseline.
    const auto samples = LinesIn(s, Rgb(0, 0, 0));
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(FIRST_OF(samples).points, (std::vector<Point>{{lx, first - 6}, {lx + 20, first - 6}}));
    EXPECT_EQ(s.Text("+ 1 more"), nullptr);
}

// Entries that do not fit above the plot's bottom are left out, and the last
// line says how many there are.
TEST_F(ChartTest, LegendStopsAtThePlotsBottom) {
    struct Case {
        int tests;
        int shown;
        const char* more;
    };
    // First baseline 42, an entry every 33, an entry reaches 18 below its
    // baseline and the last line 2; the plot ends at 437.
    for (const Case& c : {Case{12, 12, nullptr}, Case{13, 11, "+ 2 more"}, Case{40, 11, "+ 29 more"}}) {
        doc.OnNewDocument();
        for (int i = 1; i <= c.tests; ++i) AddTest("T" + std::to_string(i), {{0, 5.0}, {1800, 4.0}});
        const RecordingSurface& s = Paint();
        EXPECT_EQ(view.m_nLegendEntries, c.shown) << c.tests;
        EXPECT_NE(s.Text("T" + std::to_string(c.shown)), nullptr) << c.tests;
        EXPECT_EQ(s.Text("T" + std::to_string(c.shown + 1)), nullptr) << c.tests;
        if (c.more) {
            ASSERT_NE(s.Text(c.more), nullptr) << c.tests;
            EXPECT_EQ(s.Text(c.more)->points[0].y, 42 + 33 * c.shown) << c.tests;
        }
        for (const auto& op : s.Of("text")) {
            if (op.points[0].x < view.PlotRight()) continue;
            EXPECT_LE(op.points[0].y + 2, view.PlotBottom()) << op.text;
            EXPECT_LE(op.clip.bottom, view.PlotBottom() + 1) << op.text;
        }
    }
}

// At the window's smallest the legend leaves the plot room and is cut at
// the chart's edge.
TEST_F(ChartTest, LongNamesLeaveThePlotRoom) {
    for (int i = 1; i <= 5; ++i)
        AddTest("A test with a rather long name " + std::to_string(i), {{0, 5.0}, {1800, 4.0}});
    view.SetClientSize(200, 150);
    const RecordingSurface& s = Paint();
    EXPECT_GT(view.PlotRight() - view.PlotLeft(), 50);
    EXPECT_EQ(view.m_nLegendEntries, 1);
    EXPECT_NE(s.Text("+ 4 more"), nullptr);
    for (const auto& op : s.Of("text")) {
        if (op.points[0].x > view.PlotRight()) {
            EXPECT_LE(op.clip.right, 195) << op.text;
        }
    }
}

TEST_F(ChartTest, CurvesAreClippedToThePlot) {
    AddTest("T", {{0, 5.0}, {900, 4.8}, {1800, 4.5}});
    const RecordingSurface& s = Paint();
    const auto curves = s.Of("polyline");
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0].clip, (Rect{63, 24, 795, 437}));
    EXPECT_EQ(curves[0].pen.width, 2);
    const auto& p = curves[0].points;
    ASSERT_EQ(p.size(), 5u);  // first twice, then each, then the last again
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[3], p[4]);
    EXPECT_EQ(p[2], (Point{63 + view.AmpHrOffset(0.25f), 437 - view.VoltOffset(4.8)}));
}

// The tests chosen in the test table: drawn wider and over the others on
// the screen, alike in a print.
TEST_F(ChartTest, HighlightedTestsOnTheScreenOnly) {
    const std::uint32_t colours[] = {Rgb(255, 0, 0), Rgb(0, 128, 0), Rgb(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        doc.AddTest("T" + std::to_string(i), 1, 1.0f, 4, 1.0f, 3.6f, colours[i]);
        for (int s : {0, 900, 1800}) doc.AddSample(s, 5.0 - 0.1 * i - s * 0.0002);
    }
    const auto widths = [](const RecordingSurface& surface) {
        std::vector<std::pair<std::uint32_t, int>> drawn;
        for (const auto& op : surface.Of("polyline")) drawn.emplace_back(op.pen.colour, op.pen.width);
        return drawn;
    };
    const int before = viewHost.invalidations;
    view.SetHighlighted({doc.Tests()[0].get()});
    EXPECT_GT(viewHost.invalidations, before);
    EXPECT_EQ(widths(Paint()), (std::vector<std::pair<std::uint32_t, int>>{
                                   {colours[1], 2}, {colours[2], 2}, {colours[0], 6}}));
    const auto printed = widths(PrintFirstPage(false));
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(FIRST_OF(printed).first, colours[0]);
    for (const auto& [colour, width] : printed) EXPECT_EQ(width, FIRST_OF(printed).second) << colour;
    view.SetHighlighted({});
    EXPECT_EQ(widths(Paint()), (std::vector<std::pair<std::uint32_t, int>>{
                                   {colours[0], 2}, {colours[1], 2}, {colours[2], 2}}));
}

// A pen width read from a damaged file is bounded before it is scaled: wide,
// not undefined.
TEST_F(ChartTest, PenWidthsFromAFileAreBounded) {
    AddTest("T", {{0, 5.0}, {900, 4.8}});
    for (const auto& [width, drawn] : {std::pair{2147483647, 100}, {-2147483647 - 1, 0}, {7, 7}}) {
        doc.Current()->penWidth = width;
        const auto curves = Paint().Of("polyline");
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0].pen.width, drawn) << width;
    }
}

TEST_F(ChartTest, MarkerShapes) {
    struct Case {
        int shape;
        const char* kind;
        std::size_t ops;
        bool filled;
    };
    for (const Case& c : {Case{0, "", 0, false}, Case{1, "line", 1, false}, Case{2, "line", 3, false},
                          Case{3, "polygon", 1, false}, Case{4, "ellipse", 1, false}, Case{5, "polygon", 1, true},
                          Case{6, "polygon", 1, true}, Case{7, "ellipse", 1, true}}) {
        RecordingSurface s;
        s.MoveTo(7, 9);
        s.SelectBrush({false, Rgb(1, 2, 3)});
        CDravikView::DrawMarker(s, 1.0f, 100, 100, c.shape);
        ASSERT_EQ(s.ops.size(), c.ops) << c.shape;
        if (c.ops) {
            EXPECT_EQ(s.ops[0].kind, c.kind) << c.shape;
            if (s.ops[0].kind != "line") {
                EXPECT_EQ(s.ops[0].brush.hollow, !c.filled) << c.shape;
            }
        }
        EXPECT_EQ(s.CurrentPosition(), (Point{7, 9})) << c.shape;  // a polyline goes on unbroken
        EXPECT_EQ(s.CurrentBrush().colour, Rgb(1, 2, 3)) << c.shape;
    }
    RecordingSurface s;
    CDravikView::DrawMarker(s, 1.0f, 50, 60, 5);
    EXPECT_EQ(s.ops[0].points, (std::vector<Point>{{45, 65}, {50, 55}, {55, 65}}));
}

TEST_F(ChartTest, BlackAndWhitePrintMarksEachCurve) {
    for (int i = 0; i < 9; ++i) AddTest("T" + std::to_string(i), {{0, 5.0}, {900, 4.9}, {1800, 4.6}, {3600, 4.0}});
    const RecordingSurface page = PrintFirstPage(true, 6600);
    int markers = 0;
    for (const auto& op : page.ops) {
        if (op.kind == "polyline") {
            EXPECT_EQ(op.pen.colour, Rgb(0, 0, 0));
            EXPECT_EQ(op.pen.width, 9);  // 2 x 4800 / 1024, truncated
        }
        if (op.kind == "polygon" || op.kind == "ellipse") ++markers;
    }
    EXPECT_GT(markers, 5);
    // In the legend, shapes 3 to 7 are figures: tests 4 to 8. The ninth has shape 0 again.
    const int radius = static_cast<int>(5 * 4.6875f);
    const int legendX = 4800 - 450 - view.m_nLegendWidth + static_cast<int>(6 * 4.6875f) +
                        static_cast<int>(10 * 4.6875f);
    int legendFigures = 0;
    for (const auto& op : page.ops) {
        if (op.kind == "polygon" && op.points[0].x + radius == legendX) ++legendFigures;
        if (op.kind == "ellipse" && op.rect.left + radius == legendX) ++legendFigures;
    }
    EXPECT_EQ(legendFigures, 5);
}

TEST_F(ChartTest, ScaleToFitOnTheExamples) {
    struct Case {
        int cells;
        float cutoff;
        double bottom;
    };
    for (const Case& c : {Case{1, 0.52f, 0.25}, Case{1, 0.4f, 0.0}, Case{4, 6.0f, 4.0}}) {
        doc.OnNewDocument();
        doc.AddTest("T", 1, 1.0f, c.cells, 1.0f, c.cutoff, 0);
        view.ScaleToFit(false);
        EXPECT_DOUBLE_EQ(view.m_dVoltBottom, c.bottom) << c.cutoff;
        EXPECT_DOUBLE_EQ(view.m_dVoltTop, doc.MaxVolts() * 1.05);
        EXPECT_FLOAT_EQ(view.m_fAmpHrRight, 0.01f * 1.2f);
        EXPECT_EQ(view.m_fAmpHrLeft, 0.0f);
    }
}

TEST_F(ChartTest, GrowOnlyRescalesOnlyBeyondTheMargins) {
    AddTest("T", {{0, 5.0}, {360, 5.0}});  // 0.1 Ah; top 5.4 x 1.05; end 0.12
    view.OnInitialUpdate();
    Paint();
    const double top = view.m_dVoltTop;
    const float right = view.m_fAmpHrRight;
    viewHost.invalidations = 0;
    doc.AddSample(400, 5.5);  // inside the margins
    EXPECT_EQ(view.m_dVoltTop, top);
    EXPECT_EQ(viewHost.invalidations, 0);
    ASSERT_EQ(viewHost.rects.size(), 1u);
    const Point a{63 + view.AmpHrOffset(CDravikDoc::AmpHours(360, 1.0)), 437 - view.VoltOffset(5.0)};
    const Point b{63 + view.AmpHrOffset(CDravikDoc::AmpHours(400, 1.0)), 437 - view.VoltOffset(5.5)};
    EXPECT_EQ(viewHost.rects[0], (Rect{a.x - 1, b.y - 1, b.x + 1, a.y + 1}));

    doc.AddSample(410, top * 1.02);  // above 101 % of the top
    EXPECT_DOUBLE_EQ(view.m_dVoltTop, top * 1.02 * 1.05);
    EXPECT_EQ(viewHost.invalidations, 1);
    doc.AddSample(static_cast<int>(right / 1.05 * 3600) + 60, 5.0);  // past the end / 1.05
    EXPECT_FLOAT_EQ(view.m_fAmpHrRight, doc.MaxAh() * 1.2f);
    EXPECT_EQ(viewHost.invalidations, 2);
}

// The bottom moves only when the lowest voltage falls below 95 % of it, and
// then down to the quarter volt under that voltage.
TEST_F(ChartTest, GrowOnlyRescaleAtTheBottom) {
    // A cutoff of 10 V starts the range at 8 V: the samples set the bottom.
    doc.AddTest("T", 1, 1.0f, 4, 1.0f, 10.0f, 0);
    doc.Current()->cutoffOn = 0;
    doc.AddSample(0, 5.0);
    doc.AddSample(360, 4.8);
    view.OnInitialUpdate();
    ASSERT_DOUBLE_EQ(view.m_dVoltBottom, 4.75);
    viewHost.invalidations = 0;
    doc.AddSample(400, 4.52);  // 0.95 x 4.75 = 4.5125: still inside
    EXPECT_DOUBLE_EQ(view.m_dVoltBottom, 4.75);
    EXPECT_EQ(viewHost.invalidations, 0);
    doc.AddSample(410, 4.51);
    EXPECT_DOUBLE_EQ(view.m_dVoltBottom, 4.5);
    EXPECT_EQ(viewHost.invalidations, 1);
}

// On a black-and-white print a curve's marker comes every tenth of the plot
// width, the first a tenth from the left.
TEST_F(ChartTest, MarkersEveryTenthOfThePlot) {
    std::vector<std::pair<int, double>> samples;
    for (int t = 0; t <= 3600; t += 5) samples.emplace_back(t, 5.0 - t / 3600.0);
    AddTest("none", samples);
    AddTest("bars", samples);  // shape 1: a vertical bar
    const RecordingSurface page = PrintFirstPage(true);
    const int r = static_cast<int>(5 * 4.6875f);
    const int spacing = (view.PlotRight() - view.PlotLeft()) / 10;
    std::vector<int> offsets;
    for (const auto& op : page.Of("line"))
        if (op.points[0].x == op.points[1].x && op.points[0].y - op.points[1].y == 2 * r && op.clip.left == view.PlotLeft())
            offsets.push_back(op.points[0].x - view.PlotLeft());
    ASSERT_GE(offsets.size(), 7u);  // the curve ends at 1 Ah of 1.2
    EXPECT_GE(offsets[0], spacing);
    EXPECT_LE(offsets[0], spacing + 5);
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        EXPECT_GE(offsets[i] - offsets[i - 1], spacing) << i;
        EXPECT_LE(offsets[i] - offsets[i - 1], spacing + 5) << i;
    }
}

// Painting the newest segment looks at the samples near it only.
TEST_F(ChartTest, RepaintOfTheNewestSegmentDrawsOnlyItsNeighbourhood) {
    std::vector<std::pair<int, double>> samples;
    for (int i = 1; i <= 20000; ++i) samples.emplace_back(i, 5.0 - i * 1e-5);
    AddTest("T", samples);
    Paint();
    RecordingSurface part;
    const int x = 63 + view.AmpHrOffset(CDravikDoc::AmpHours(20000, 1.0));
    part.paintRect = {x - 2, 0, x + 2, 500};
    view.OnDraw(part);
    const auto curves = part.Of("polyline");
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_LT(curves[0].points.size(), 200u);
    EXPECT_EQ(LAST_OF(curves[0].points), (Point{x, 437 - view.VoltOffset(5.0 - 20000 * 1e-5)}));
}

TEST_F(ChartTest, EmptyDocumentGoesBackToAutomatic) {
    AddTest("T", {{0, 5.0}});
    view.m_bAutomatic = false;
    doc.OnNewDocument();
    EXPECT_TRUE(view.m_bAutomatic);
    EXPECT_GE(viewHost.invalidations, 1);
    EXPECT_GE(viewHost.menuRebuilds, 1);
}

TEST(ChartTicks, TemperatureScaleEndsOnWholeSteps) {
    struct Case {
        double lowest, highest, bottom, top, step;
    };
    for (const Case& c : {Case{20, 32, 20, 32, 2}, Case{25, 25, 22, 28, 1}, Case{23.4, 24.1, 21, 27, 1},
                          Case{68, 89.6, 65, 90, 5}, Case{-5, 140, -20, 140, 20}}) {
        const ChartScales::Degrees d = ChartScales::Temperature(c.lowest, c.highest);
        EXPECT_EQ(d.bottom, c.bottom) << c.lowest;
        EXPECT_EQ(d.top, c.top) << c.lowest;
        ASSERT_GE(d.ticks.size(), 2u);
        EXPECT_EQ(ELEMENT_OF(d.ticks, 1).value - FIRST_OF(d.ticks).value, c.step) << c.lowest;
        EXPECT_EQ(LAST_OF(d.ticks).value, c.top) << c.lowest;
    }
    EXPECT_EQ(ChartScales::Temperature(-5, 140).ticks[0].label, "-20");
}

// Battery temperatures of one test as the chart draws them: a dotted curve
// in the test's colour on a scale right of the plot, broken where a second
// has no reading; a test without any draws nothing more.
TEST_F(ChartTest, BatteryTemperatureCurveOnAScaleOfItsOwn) {
    AddTest("Plain", {{0, 5.0}, {3600, 4.0}});
    view.SetShowBatteryTemperature(true);
    Paint();
    EXPECT_EQ(view.PlotRight(), 795);  // nothing to show yet: no scale
    EXPECT_FALSE(view.TemperatureScale());

    doc.AddTest("Warm", 1, 1.0f, 4, 1.0f, 3.6f, 0);
    for (int s = 0; s <= 3600; s += 600) {
        SampleExtra extra;
        if (s != 1800) extra.batteryC = 20 + s / 300.0;  // 20 to 32 °C
        doc.AddSample(s, 5.0 - s / 3600.0, extra);
    }
    const DrawSurface::Colour warm = doc.Tests()[1]->colour;
    const auto dotted = [](const RecordingSurface& r, DrawSurface::Colour colour) {
        std::vector<RecordingSurface::Op> out;
        for (const auto& op : r.Of("polyline"))
            if (op.pen.style == DrawSurface::kDot && op.pen.colour == colour) out.push_back(op);
        return out;
    };
    view.SetShowBatteryTemperature(false);
    Paint();
    EXPECT_EQ(view.PlotRight(), 795 - view.m_nLegendWidth);
    EXPECT_TRUE(dotted(surface, warm).empty());
    EXPECT_EQ(surface.Text("BATTERY \u00b0C"), nullptr);

    view.SetShowBatteryTemperature(true);
    Paint();
    const int pl = view.PlotLeft(), pr = view.PlotRight(), pb = view.PlotBottom(), pt = view.PlotTop();
    EXPECT_LT(pr, 795 - view.m_nLegendWidth);
    ASSERT_NE(surface.Text("BATTERY \u00b0C"), nullptr);
    ASSERT_NE(surface.Text("20"), nullptr);
    ASSERT_NE(surface.Text("32"), nullptr);
    EXPECT_GT(surface.Text("32")->points[0].x, pr);  // on the right of the plot
    const auto curves = dotted(surface, warm);
    ASSERT_EQ(curves.size(), 2u);  // broken at 1800 s
    EXPECT_EQ(FIRST_OF(curves[0].points), (Point{pl, pb}));  // 20 °C at 0 Ah: the scale's bottom
    EXPECT_EQ(LAST_OF(curves[1].points).y, pt);              // 32 °C: its top
    EXPECT_EQ(curves[0].points.size(), 3u);                  // 0, 600 and 1200 s
    for (const auto& op : curves) EXPECT_EQ(op.pen.width, 1);
    EXPECT_EQ(surface.Of("polyline").size(), 4u);  // the volts of both, Plain has no temperature curve

    // In °F: 68 to 89.6 on a scale of 65 to 90.
    view.SetFahrenheit(true);
    Paint();
    EXPECT_NE(surface.Text("BATTERY \u00b0F"), nullptr);
    EXPECT_NE(surface.Text("65"), nullptr);
    EXPECT_NE(surface.Text("90"), nullptr);
    EXPECT_EQ(FIRST_OF(ELEMENT_OF(dotted(surface, warm), 0).points).y, pb - (pb - pt) * 3 / 25);

    // A print shows it as the screen does.
    const RecordingSurface page = PrintFirstPage(false);
    EXPECT_NE(page.Text("BATTERY \u00b0F"), nullptr);
    EXPECT_EQ(dotted(page, warm).size(), 2u);
}

}  // namespace
