#include "tests/chart/ChartFixture.h"

#include "chart/RemoveTestMenu.h"
#include "data/PlotPalette.h"
#include "tests/support/Checked.h"

namespace {

using Point = DrawSurface::Point;
constexpr auto Rgb = DrawSurface::Rgb;

// Tests of several samples with tested capacities, on 600-dpi pages.
class PrintTest : public ChartTest {
protected:
    void AddTests(int n, const std::string& description = "") {
        for (int i = 1; i <= n; ++i) {
            AddTest("Pack " + std::to_string(i), {{0, 5.4}, {900, 5.0}, {1800, 4.6}, {3600, 3.5}});
            doc.Current()->testedAh = 1.0;
            doc.Current()->colour = PlotPalette::ForIndex(doc.TestCount() - 1);
            if (!description.empty()) doc.Current()->description = description;
        }
    }
    // The page the last OnPrepareDC chose.
    RecordingSurface Page() {
        RecordingSurface s = PrinterPage();
        view.OnDraw(s);
        return s;
    }
    // Prints every page as the print loop does.
    std::vector<RecordingSurface> PrintAll(bool mono = false) {
        std::vector<RecordingSurface> pages;
        view.m_nScreenWidth = 1024;
        view.OnPreparePrinting(mono);
        for (int page = 1; view.OnPrepareDC(page) && page < 50; ++page) pages.push_back(Page());
        return pages;
    }
    static std::vector<std::string> Headings(const RecordingSurface& s) {
        std::vector<std::string> out;
        for (const auto& op : s.Of("text"))
            if (op.text.rfind("Pack ", 0) == 0 && op.text.back() == ':') out.push_back(op.text);
        return out;
    }
};

TEST_F(PrintTest, DetailsContinueOnTheNextPage) {
    AddTests(5);
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 2u);
    const RecordingSurface& first = pages[0];
    ASSERT_NE(first.Text("Fennmoor - Ardan"), nullptr);
    EXPECT_EQ(first.Text("Fennmoor - Ardan")->points[0], (Point{2400, 750 - 150 - 75}));
    ASSERT_NE(first.Text("VOLTS"), nullptr);
    const auto* more = first.Text("(continued on next page)");
    ASSERT_NE(more, nullptr);
    const auto firstHeadings = Headings(first);
    ASSERT_FALSE(firstHeadings.empty());
    const auto* heading = first.Text("Pack 1:");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->points[0], (Point{450, 3200 + 150}));

    const RecordingSurface& second = pages[1];
    EXPECT_EQ(second.Text("VOLTS"), nullptr);  // details only
    EXPECT_TRUE(second.Of("rect").empty());
    const auto secondHeadings = Headings(second);
    ASSERT_FALSE(secondHeadings.empty());
    EXPECT_EQ(FIRST_OF(secondHeadings), "Pack " + std::to_string(firstHeadings.size() + 1) + ":");
    const auto* secondHeading = second.Text(FIRST_OF(secondHeadings));
    ASSERT_NE(secondHeading, nullptr);
    EXPECT_EQ(secondHeading->points[0], (Point{450, 750}));  // at the top margin
    // Where page 1 ran out is where the first test that did not fit would have gone.
    EXPECT_EQ(more->points[0].x, 450);
    EXPECT_EQ(firstHeadings.size() + secondHeadings.size(), 5u);
    EXPECT_EQ(LAST_OF(secondHeadings), "Pack 5:");
}

// A test's details go on a page only when their bottom is at least an inch
// above the bottom of the printable area.
TEST_F(PrintTest, DetailsEndAnInchAboveThePageBottom) {
    AddTests(1);
    // Heading at 3200 + 150, 109 + 9 high; then the summary's lines of 90.
    const RecordingSurface tall = PrintFirstPage(false, 100000);
    int bottom = 0;
    for (const auto& op : tall.Of("text"))
        if (op.points[0].y >= 3350 && op.points[0].x > 450) bottom = std::max(bottom, op.points[0].y + 90);
    ASSERT_GT(bottom, 3350 + 118);
    EXPECT_EQ(PrintFirstPage(false, bottom + 600).Text("(continued on next page)"), nullptr);
    EXPECT_FALSE(view.m_bMorePages);
    EXPECT_NE(PrintFirstPage(false, bottom + 599).Text("(continued on next page)"), nullptr);
    EXPECT_TRUE(view.m_bMorePages);
}

// Later pages measure only the tests they hold: printing many tests costs
// in proportion to the pages.
TEST_F(PrintTest, LaterPagesMeasureOnlyTheirTests) {
    const auto secondPage = [this](int tests) {
        doc.OnNewDocument();
        AddTests(tests);
        const auto pages = PrintAll();
        EXPECT_GE(pages.size(), 3u);
        return ELEMENT_OF(pages, 1).measured;
    };
    const int few = secondPage(40);
    const int many = secondPage(400);
    EXPECT_GT(few, 0);
    EXPECT_EQ(many, few);
}

// On paper the legend ends above the plot's bottom too, clear of the details.
TEST_F(PrintTest, LegendStaysInsideThePageFrame) {
    AddTests(40);
    const auto pages = PrintAll();
    const RecordingSurface first = FIRST_OF(pages);
    const int shown = view.m_nLegendEntries;
    ASSERT_GT(shown, 5);
    ASSERT_LT(shown, 40);
    ASSERT_NE(first.Text("+ " + std::to_string(40 - shown) + " more"), nullptr);
    for (const auto& op : first.Of("text")) {
        if (op.points[0].x > view.PlotRight() && op.points[0].y < 3275) {
            EXPECT_LT(op.points[0].y, view.PlotBottom()) << op.text;
        }
    }
}

TEST_F(PrintTest, SeparatorsBetweenTestsOnly) {
    AddTests(2);
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 1u);
    int separators = 0;
    for (const auto& op : pages[0].Of("line"))
        if (op.points[0].y == op.points[1].y && op.points[0].x == 450 && op.points[1].x == 4800 - 450) ++separators;
    EXPECT_EQ(separators, 1);
}

TEST_F(PrintTest, MonochromeAgainstColour) {
    AddTests(2);
    view.m_bShowCutoffLine = true;
    doc.Current()->cutoffOn = 1;
    const RecordingSurface colour = FIRST_OF(PrintAll(false));
    const RecordingSurface mono = FIRST_OF(PrintAll(true));
    const auto frameBrush = [](const RecordingSurface& s) { return FIRST_OF(s.Of("rect")).brush.colour; };
    EXPECT_EQ(frameBrush(colour), Rgb(255, 255, 240));
    EXPECT_EQ(frameBrush(mono), Rgb(255, 255, 255));
    const auto count = [](const RecordingSurface& s, auto pred) {
        int n = 0;
        for (const auto& op : s.ops) n += pred(op) ? 1 : 0;
        return n;
    };
    const auto markers = [](const RecordingSurface::Op& op) {
        return op.kind == "polygon" || op.kind == "ellipse" || (op.kind == "line" && op.points[0].x == op.points[1].x &&
                                                                   op.pen.width == 9);
    };
    EXPECT_EQ(count(colour, markers), 0);
    EXPECT_GT(count(mono, markers), 0);
    const auto grey = [](const RecordingSurface::Op& op) { return op.kind == "line" && op.pen.colour == Rgb(128, 128, 128); };
    EXPECT_EQ(count(colour, grey), 0);
    EXPECT_GT(count(mono, grey), 5);  // gridlines and the dotted cutoff line
    const auto redCurve = [](const RecordingSurface::Op& op) { return op.kind == "polyline" && op.pen.colour == Rgb(255, 0, 0); };
    EXPECT_EQ(count(colour, redCurve), 1);
    EXPECT_EQ(count(mono, redCurve), 0);
    EXPECT_EQ(mono.Text("Test Cutoff V")->textColour, Rgb(128, 192, 192));  // text keeps its colour
}

// A test taller than an empty page is printed cut at the usable bottom, and
// the job ends.
TEST_F(PrintTest, OversizedDetailsAreClippedAndTheJobEnds) {
    AddTests(1);
    AddTests(1, std::string(40000, 'x') + " " + std::string(10, 'y'));
    doc.Current()->name = "Huge";
    std::string words;
    for (int i = 0; i < 6000; ++i) words += "word ";
    doc.Current()->description = words;
    AddTests(1);
    const auto pages = PrintAll();
    ASSERT_GE(pages.size(), 2u);
    ASSERT_LE(pages.size(), 3u);
    const RecordingSurface& second = pages[1];
    ASSERT_NE(second.Text("Huge:"), nullptr);
    int clipped = 0;
    for (const auto& op : second.Of("text")) {
        if (op.text.rfind("word", 0) == 0) {
            EXPECT_LT(op.points[0].y, 6300 - 600);
            EXPECT_EQ(op.clip.bottom, 6300 - 600);
            ++clipped;
        }
    }
    EXPECT_GT(clipped, 10);
    EXPECT_NE(LAST_OF(pages).Text("Pack 1:"), nullptr);
}

// Print preview may draw a page again after later ones: it shows the same tests.
TEST_F(PrintTest, APageDrawnAgainShowsTheSameTests) {
    AddTests(14);
    auto pages = PrintAll();
    ASSERT_GE(pages.size(), 3u);
    const auto second = Headings(pages[1]);
    ASSERT_TRUE(view.OnPrepareDC(2));
    EXPECT_EQ(Headings(Page()), second);
    ASSERT_TRUE(view.OnPrepareDC(1));
    EXPECT_EQ(Headings(Page()), Headings(pages[0]));
    EXPECT_FALSE(view.OnPrepareDC(static_cast<int>(pages.size()) + 1));
}

TEST_F(ChartTest, RemoveTestMenuFollowsTheTests) {
    AddTest("One", {{0, 5.0}});
    EXPECT_TRUE(RemoveTestMenu::Entries(doc).empty());
    AddTest("Two", {{0, 5.0}});
    auto entries = RemoveTestMenu::Entries(doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].text, "Two");
    EXPECT_EQ(entries[1].id, 60001);
    for (int i = 3; i <= 12; ++i) AddTest("T" + std::to_string(i), {{0, 5.0}});
    entries = RemoveTestMenu::Entries(doc);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_TRUE(entries[10].enabled);
    EXPECT_FALSE(entries[11].enabled);  // no command from the twelfth on
    RemoveTestMenu::OnRemoveTest(doc, 60001);
    ASSERT_EQ(doc.TestCount(), 11u);
    EXPECT_EQ(doc.Tests()[1]->name, "T3");
    EXPECT_EQ(doc.Current(), doc.Tests()[0].get());
    RemoveTestMenu::OnRemoveTest(doc, 60011);  // beyond the handled ids: nothing
    EXPECT_EQ(doc.TestCount(), 11u);
    // A file of many tests lists the first hundred and says how many more.
    for (int i = 12; i <= 150; ++i) AddTest("T" + std::to_string(i), {{0, 5.0}});
    entries = RemoveTestMenu::Entries(doc);
    ASSERT_EQ(entries.size(), RemoveTestMenu::kMostListed + 1);
    EXPECT_EQ(entries[99].text, doc.Tests()[99]->name);
    EXPECT_EQ(entries[100].text, "+ 50 more");
    EXPECT_FALSE(entries[100].enabled);
}

}  // namespace
