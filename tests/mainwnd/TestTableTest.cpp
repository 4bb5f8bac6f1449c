/*
 * Tests the main frame's test-table dock against documents built here: Runs turns CellSpecs into
 * TestRuns sampled once a minute, TestTable::Open writes them to a file and opens it through the
 * document, and the table's model is read back column by column in its sorted order. The tests
 * cover numeric sorting with blank resistances last, chosen rows highlighted on the chart, the
 * table following document changes, copying and exporting, remembered visibility, the dock's
 * width, and the Match Cells dialog. TestTableOnScreens and MatchCells add SetUp steps that show
 * the frame, or open nine cells and the dialog, before each of their tests.
 */
#include "tests/mainwnd/FrameFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "chart/CDravikView.h"
#include "data/CellMatching.h"
#include "dialogs/CMatchCellsDialog.h"
#include "mainwnd/ChartViewWidget.h"
#include "mainwnd/TestTableDock.h"
#include "mainwnd/TestTableModel.h"
#include "tests/support/Checked.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PdfDrawing.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace C = CommandIds;
using M = TestTableModel;

// One run to build: its name, test current in amps, how long it ran in seconds, and a resistance
// in ohms that leaves the table's cell blank when absent.
struct CellSpec {
    const char* name;
    double amps;
    int seconds;
    std::optional<double> ohms;
};

// Amp-hours of 10, 9.5, 1 and 0.1: as text "10.00" would sort before "9.50",
// and "Cell 10" before "Cell 3".
const CellSpec kCells[] = {
    {"Cell 10", 10, 3600, 0.030},
    {"cell 2", 0.5, 68400, std::nullopt},
    {"Cell 1", 2, 1800, 0.045},
    {"Cell 3", 1, 360, std::nullopt},
};

// Samples every 60 s from 0 up to the spec's seconds, the voltage falling in a straight line from
// 1.35 to 1.05, so the amp-hours come out as amps × seconds / 3600: 0.5 A × 68400 s = 9.5 Ah for
// "cell 2".
std::vector<TestRun> Runs(const std::vector<CellSpec>& specs) {
    std::vector<TestRun> runs;
    for (const CellSpec& c : specs) {
        std::vector<std::pair<int, double>> samples;
        for (int s = 0; s <= c.seconds; s += 60) samples.emplace_back(s, 1.35 - 0.3 * s / c.seconds);
        TestRun run = MakeRun(c.name, samples, c.amps);
        run.internalResistance = c.ohms;
        runs.push_back(run);
    }
    return runs;
}

class TestTable : public FrameTest {
protected:
    // Opening a second file while one is open adds its tests to the document, as the overlay case
    // below shows; the path is returned for tests that hand the file to the command-line tool.
    std::string Open(const std::vector<CellSpec>& specs, const std::string& name = "cells.bt1") {
        const std::string path = folder.File(name);
        WriteFile(path, SavedFileOf(Runs(specs)));
        EXPECT_EQ(doc->OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
        return path;
    }
    TestTableDock& Dock() { return frame->TestTable(); }
    QTableView& Table() { return *Dock().Table(); }
    // Reads the view's model row by row, so the result is in the current sort order; a role with
    // no data gives an empty string.
    std::vector<std::string> Column(int column, int role = Qt::DisplayRole) {
        std::vector<std::string> out;
        for (int row = 0; row < Table().model()->rowCount(); ++row)
            out.push_back(Table().model()->index(row, column).data(role).toString().toStdString());
        return out;
    }
    std::vector<std::string> Names() { return Column(M::kName); }
    std::vector<std::string> NamesOf(const std::vector<const TestRun*>& tests) {
        std::vector<std::string> names;
        for (const TestRun* t : tests) names.push_back(t->name);
        return names;
    }
    // Matches the name exactly, so "cell 2" and "Cell 2" differ; an unknown name records a
    // non-fatal failure and gives nullptr.
    const TestRun* Test(const std::string& name) {
        for (const auto& t : doc->Tests())
            if (t->name == name) return t.get();
        ADD_FAILURE() << "no test " << name;
        return nullptr;
    }
};

// The resistance column shows milliohms (0.030 Ω as "30.0"), and 68400 s shows as 19:00:00. Name
// sorting ignores case and reads the numbers in names, so "Cell 10" comes last.
TEST_F(TestTable, SortsNumbersAsNumbersWithBlanksLast) {
    Open({std::begin(kCells), std::end(kCells)});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cell 10", "cell 2", "Cell 1", "Cell 3"}));
    EXPECT_EQ(Column(M::kAmpHours), (std::vector<std::string>{"10.00", "9.50", "1.00", "0.10"}));
    EXPECT_EQ(Column(M::kResistance), (std::vector<std::string>{"30.0", "", "45.0", ""}));
    EXPECT_EQ(Column(M::kDuration), (std::vector<std::string>{"1:00:00", "19:00:00", "0:30:00", "0:06:00"}));
    struct Case {
        int column;
        Qt::SortOrder order;
        std::vector<std::string> names;
    } cases[] = {
        {M::kAmpHours, Qt::AscendingOrder, {"Cell 3", "Cell 1", "cell 2", "Cell 10"}},
        {M::kAmpHours, Qt::DescendingOrder, {"Cell 10", "cell 2", "Cell 1", "Cell 3"}},
        {M::kDuration, Qt::AscendingOrder, {"Cell 3", "Cell 1", "Cell 10", "cell 2"}},
        {M::kTestAmps, Qt::DescendingOrder, {"Cell 10", "Cell 1", "Cell 3", "cell 2"}},
        // Blanks last either way, alike rows in the order they had.
        {M::kResistance, Qt::AscendingOrder, {"Cell 10", "Cell 1", "Cell 3", "cell 2"}},
        {M::kResistance, Qt::DescendingOrder, {"Cell 1", "Cell 10", "Cell 3", "cell 2"}},
        {M::kName, Qt::AscendingOrder, {"Cell 1", "cell 2", "Cell 3", "Cell 10"}},
    };
    // Each sort starts from the order the case before left, which the blank ties depend on: after
    // the current sort the blanks are Cell 3 then cell 2, and both resistance sorts keep them that
    // way.
    for (const Case& c : cases) {
        Table().sortByColumn(c.column, c.order);
        EXPECT_EQ(Names(), c.names) << "column " << c.column << (c.order == Qt::AscendingOrder ? " up" : " down");
    }
}

TEST_F(TestTable, ChosenRowsAreHighlighted) {
    Open({std::begin(kCells), std::end(kCells)});
    Table().sortByColumn(M::kAmpHours, Qt::AscendingOrder);
    // Sorted by amp-hours ascending, the rows are Cell 3, Cell 1, cell 2, Cell 10, so view row 1
    // is Cell 1: selection goes by the sorted view, not the document's order.
    Table().selectRow(1);  // Cell 1
    EXPECT_EQ(NamesOf(Dock().SelectedTests()), (std::vector<std::string>{"Cell 1"}));
    CDravikView& view = frame->ChartView().View();
    EXPECT_TRUE(view.IsHighlighted(Test("Cell 1")));
    EXPECT_FALSE(view.IsHighlighted(Test("Cell 3")));

    Table().clearSelection();
    EXPECT_FALSE(view.IsHighlighted(Test("Cell 1")));
}

// The table follows the document: new samples of the test being logged
// update its row and move it to its place, tests come and go, and what is
// chosen stays chosen throughout.
TEST_F(TestTable, FollowsTheDocumentKeepingSortAndChoice) {
    Open({kCells[2], kCells[3]});  // Cell 1 (1 Ah), Cell 3 (0.1 Ah)
    // The new test has no samples yet and so 0 Ah, which puts it last in the descending sort.
    ASSERT_TRUE(doc->AddTest("Running", 0, 2.0f, 1, 36.0f, 0.1f, 0xff));
    Table().sortByColumn(M::kAmpHours, Qt::DescendingOrder);
    Dock().SelectTests({Test("Cell 3")});
    EXPECT_TRUE(frame->ChartView().View().IsHighlighted(Test("Cell 3")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cell 1", "Cell 3", "Running"}));
    doc->AddSample(60, 1.3);  // 36 A for a minute: 0.6 Ah
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cell 1", "Running", "Cell 3"}));
    // 36 A for 120 s is 1.2 Ah, past Cell 1's 1.0, so the row moves to the top.
    doc->AddSample(120, 1.3);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Running", "Cell 1", "Cell 3"}));
    EXPECT_EQ(ELEMENT_OF(Column(M::kAmpHours), 0), "1.20");
    EXPECT_EQ(NamesOf(Dock().SelectedTests()), (std::vector<std::string>{"Cell 3"}));

    // Cell 10's 10 Ah goes above every row, and the chosen Cell 3 stays chosen across the model
    // change.
    Open({kCells[0]}, "more.bt1");  // an overlay
    EXPECT_EQ(Names(), (std::vector<std::string>{"Cell 10", "Running", "Cell 1", "Cell 3"}));
    EXPECT_EQ(NamesOf(Dock().SelectedTests()), (std::vector<std::string>{"Cell 3"}));
    // Taken before the removal so that the chart can be asked about that test once it is gone.
    const TestRun* gone = Test("Cell 3");
    doc->RemoveTestByName("Cell 3");
    EXPECT_TRUE(Dock().SelectedTests().empty());
    EXPECT_FALSE(frame->ChartView().View().IsHighlighted(gone));
    // A new document empties the table as well.
    doc->OnNewDocument();
    EXPECT_EQ(Table().model()->rowCount(), 0);
}

// Cell 3 is chosen first, yet Cell 10 is copied first: lines follow the table's descending
// amp-hour order, not the order of choosing.
TEST_F(TestTable, CopiesTheChosenRowsAsTabSeparatedText) {
    Open({std::begin(kCells), std::end(kCells)});
    Table().sortByColumn(M::kAmpHours, Qt::DescendingOrder);
    Dock().SelectTests({Test("Cell 3"), Test("Cell 10")});
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&Table(), Qt::Key_C, Qt::ControlModifier);
    // Empty parts are skipped so that a trailing newline does not count as a fourth line.
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].split('\t').size(), M::kColumns);
    EXPECT_TRUE(lines[0].startsWith("Name\tStarted\tDuration\tAmps\tAh\tWh")) << lines[0].toStdString();
    const QStringList first = lines[1].split('\t'), second = lines[2].split('\t');
    ASSERT_EQ(first.size(), M::kColumns);
    ASSERT_EQ(second.size(), M::kColumns);
    // In the table's order, with blanks where nothing was measured.
    EXPECT_EQ(first[M::kName], "Cell 10");
    EXPECT_EQ(first[M::kAmpHours], "10.00");
    EXPECT_EQ(first[M::kResistance], "30.0");
    EXPECT_EQ(second[M::kName], "Cell 3");
    EXPECT_EQ(second[M::kAmpHours], "0.10");
    EXPECT_EQ(second[M::kResistance], "");

    // Edit > Copy serves the table while it has the focus.
    frame->show();
    // The window must be active and the table focused for Edit > Copy to go to the table;
    // UpdateCommandUI refreshes the action's enabled state before it is checked.
    QApplication::setActiveWindow(frame.get());
    Table().setFocus();
    frame->UpdateCommandUI();
    EXPECT_TRUE(Enabled(C::kEditCopy));
    QGuiApplication::clipboard()->clear();
    frame->Action(C::kEditCopy)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts), lines);
}

// The exported file must equal, byte for byte, what the command-line tool's summary --csv prints
// for the same file, and the name sort applied first does not change it.
TEST_F(TestTable, ExportsWhatSummaryWrites) {
    const std::string file = Open({std::begin(kCells), std::end(kCells)});
    Table().sortByColumn(M::kName, Qt::AscendingOrder);  // the file keeps the document's order
    const std::string csv = folder.File("table.csv");
    // The file dialog answers "table" and the export writes table.csv.
    files.Choose(folder.File("table"));  // the extension follows
    frame->Action(C::kFileExportTable)->trigger();
    const ChildProcess::Result summary = ChildProcess::Run({DRAVIK_CLI_PATH, "summary", file, "--csv"});
    ASSERT_EQ(summary.exitCode, 0) << summary.err;
    EXPECT_EQ(ReadFile(csv), summary.out);
    EXPECT_NE(summary.out.find("Cell 10"), std::string::npos);
    EXPECT_EQ(ELEMENT_OF(files.requests, 0).title, "Export Table");

    // A cancelled dialog writes nothing; a failed write says so and keeps
    // what was there.
    std::filesystem::remove(csv);
    frame->Action(C::kFileExportTable)->trigger();
    EXPECT_FALSE(std::filesystem::exists(csv));
    EXPECT_TRUE(prompter.shown.empty());
    const std::string inTheWay = folder.File("folder.csv");
    // A directory named folder.csv makes the write fail: exactly one message naming it, the
    // directory's contents untouched, and the document still holding its 4 tests.
    std::filesystem::create_directory(inTheWay);
    WriteFile(inTheWay + "/kept", "kept");
    files.Choose(inTheWay);
    frame->Action(C::kFileExportTable)->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(FIRST_OF(prompter.Texts()).find("folder.csv"), std::string::npos) << FIRST_OF(prompter.Texts());
    EXPECT_EQ(ReadFile(inTheWay + "/kept"), "kept");
    EXPECT_EQ(doc->TestCount(), 4u);
}

TEST_F(TestTable, ShownAsRemembered) {
    EXPECT_FALSE(frame->Action(C::kViewTestTable)->isChecked());
    EXPECT_TRUE(Dock().isHidden());
    frame->Action(C::kViewTestTable)->trigger();
    EXPECT_FALSE(Dock().isHidden());
    // The visibility chosen is saved by the time the old frame is destroyed, so the new frame
    // opens with the dock shown and its action checked.
    frame.reset();
    frame = std::make_unique<CMainFrame>(
        CMainFrame::Services{*app, *doc, prompter, files, dialogs, recent, nullptr, folder.File("no-help")}, false);
    frame->Create();
    EXPECT_TRUE(frame->Action(C::kViewTestTable)->isChecked());
    EXPECT_FALSE(Dock().isHidden());
}

// Shown the first time, the table widens the window as far as the screen
// has room, and takes no more than the screen leaves beside the chart and
// the readouts: they do not scroll.
TEST_F(TestTable, ShownItWidensTheWindowNotSqueezesTheChart) {
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    auto* scroll = static_cast<QScrollArea*>(frame->centralWidget());
    const int windowWide = frame->width();
    frame->Action(C::kViewTestTable)->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->width() > windowWide; }, 3000)) << frame->width();
    // Lets the layout settle after the dock appears before the central area's scroll bar is
    // checked.
    QApplication::processEvents();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible())
        << scroll->width() << " of " << scroll->widget()->minimumSizeHint().width();
    EXPECT_GT(Dock().width(), 0);
}

// Given the width it asks for, the table shows every column whole, with room
// for the rows that are still to come.
TEST_F(TestTable, ItsWidthForColumnsShowsThemAll) {
    Open({std::begin(kCells), std::end(kCells)});
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->Action(C::kViewTestTable)->trigger();
    QApplication::processEvents();
    const int wide = Dock().WidthForColumns();
    // The window is made wide enough for the dock's asked width beside the unscrolled central
    // area, with 20 to spare, and resizeDocks then gives the dock exactly that width.
    frame->resize(wide + frame->UnscrolledSize().width() + 20, frame->height());
    frame->resizeDocks({&Dock()}, {wide}, Qt::Horizontal);
    QApplication::processEvents();
    ASSERT_EQ(Dock().width(), wide);
    // A maximum of 0 means the columns fit and nothing scrolls sideways.
    EXPECT_EQ(Table().horizontalScrollBar()->maximum(), 0);
    std::vector<CellSpec> many;
    // Sixty rows, the four cells over and over, are enough for a vertical scroll bar; the width
    // asked for already leaves room for it, since nothing scrolls sideways even then.
    for (int i = 0; i < 60; ++i) many.push_back(kCells[i % 4]);
    Open(many, "many.bt1");
    QApplication::processEvents();
    EXPECT_TRUE(Table().verticalScrollBar()->isVisible());
    EXPECT_EQ(Table().horizontalScrollBar()->maximum(), 0);
}

// The first time the table has rows, on a screen with room for them beside
// the controls, it shows all its columns; the window grows for it where it
// must, and keeps its size where it already has the room. (Run on the large
// screen of screens.json; the offscreen platform's own has no such room.)
class TestTableOnScreens : public TestTable {
protected:
    // The table is taken to need about 700 pixels beside the controls, with 100 more to spare;
    // screens narrower than that skip every test of this fixture.
    void SetUp() override {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        const int needed = frame->UnscrolledSize().width() + 700;
        if (frame->screen()->availableGeometry().width() < needed + 100)
            GTEST_SKIP() << "no room for the table beside the controls on this screen";
    }
    // Waits until the table has widened to its columns, then checks that the central area does not
    // scroll sideways and that the whole frame stays inside the screen's available area.
    void ShowRows() {
        Open({std::begin(kCells), std::end(kCells)});
        ASSERT_TRUE(QTest::qWaitFor([&] { return Table().horizontalScrollBar()->maximum() == 0; }, 3000))
            << Dock().width() << " of " << Dock().WidthForColumns();
        QApplication::processEvents();
        EXPECT_FALSE(static_cast<QScrollArea*>(frame->centralWidget())->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(frame->screen()->availableGeometry().contains(frame->frameGeometry()));
    }
};

TEST_F(TestTableOnScreens, ShownEmptyItTakesItsColumnsWidthWhenRowsCome) {
    frame->Action(C::kViewTestTable)->trigger();
    QApplication::processEvents();
    const int before = frame->width();
    ShowRows();
    EXPECT_GT(frame->width(), before);
}

// Widening by 900 beyond what the controls need leaves more than the table's 700, so the window
// should not grow for it.
TEST_F(TestTableOnScreens, AWindowWithRoomForItKeepsItsSize) {
    frame->resize(frame->UnscrolledSize().width() + 900, frame->height());
    QApplication::processEvents();
    const int before = frame->width();
    frame->Action(C::kViewTestTable)->trigger();
    ShowRows();
    EXPECT_EQ(frame->width(), before);
}

// Nine cells in packs of four: the groups CellMatching finds, one left over.
class MatchCells : public TestTable {
protected:
    // At 1 A the seconds give amp-hours of A 1.000, B 1.033, C 0.917, D 1.017, E 0.933, F 0.900, G
    // 0.550, H 0.950 and I 1.050, with resistances of 20 to 28 mΩ. Packs of four make two packs
    // out of nine cells, so one cell is left over.
    void SetUp() override {
        std::vector<CellSpec> specs;
        static const char* const names[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I"};
        // By amp-hours: G, then F C E H, then A D B I.
        const int seconds[] = {3600, 3720, 3300, 3660, 3360, 3240, 1980, 3420, 3780};
        for (int i = 0; i < 9; ++i) specs.push_back({names[i], 1, seconds[i], 0.020 + 0.001 * i});
        path = Open(specs, "nine.bt1");
        Dock().MatchCellsButton()->click();
        ASSERT_NE(Dock().MatchCells(), nullptr);
        Dock().MatchCells()->SetPackSize(4);
    }
    CMatchCellsDialog& Dialog() { return *Dock().MatchCells(); }
    std::string path;
};

TEST_F(MatchCells, ShowsTheGroupsCellMatchingFinds) {
    std::vector<CellMatching::Cell> cells;
    for (std::size_t i = 0; i < doc->TestCount(); ++i) {
        const TestRun& run = *doc->Tests()[i];
        // The same amp-hours the table shows, amps × last sample's seconds / 3600, so CellMatching
        // is run independently on what the dialog is given.
        cells.push_back({i, run.LastSampleSeconds() * run.testAmps / 3600, run.internalResistance});
    }
    const CellMatching::Result expected = CellMatching::Match(cells, 4);
    const CellMatching::Result& shown = Dialog().Groups();
    ASSERT_EQ(shown.groups.size(), 2u);
    ASSERT_EQ(expected.groups.size(), 2u);
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(shown.groups[g].cells, expected.groups[g].cells);
        EXPECT_DOUBLE_EQ(shown.groups[g].ampHourSpread, expected.groups[g].ampHourSpread);
    }
    EXPECT_EQ(shown.leftOver, expected.leftOver);
    EXPECT_EQ(Dialog().LeftOverLabel()->text(), "Left over: G");
    QTreeWidget& list = *Dialog().GroupList();
    ASSERT_EQ(list.topLevelItemCount(), 2);
    // Pack 1 is A, D, B and I, from 1.000 to 1.050 Ah: a spread of 0.050.
    EXPECT_TRUE(list.topLevelItem(0)->text(0).startsWith("Pack 1: spread 0.050 Ah")) << list.topLevelItem(0)->text(0).toStdString();
    EXPECT_EQ(list.topLevelItem(0)->childCount(), 4);

    // A pack chosen is its cells chosen in the table and on the chart.
    list.topLevelItem(1)->setSelected(true);
    // Sorted here because the order in which the chosen tests come back is not checked.
    std::vector<std::string> names = NamesOf(Dock().SelectedTests());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"C", "E", "F", "H"}));
    EXPECT_TRUE(frame->ChartView().View().IsHighlighted(Test("H")));
    EXPECT_FALSE(frame->ChartView().View().IsHighlighted(Test("A")));

    // Another pack size; too few cells for a pack says so.
    Dialog().SetPackSize(10);
    EXPECT_EQ(Dialog().GroupList()->topLevelItemCount(), 0);
    EXPECT_EQ(Dialog().LeftOverLabel()->text(), "Fewer than 10 cells: no pack can be made.");
    EXPECT_FALSE(Dialog().PrintButton()->isEnabled());
}

TEST_F(MatchCells, PrintsTheGroupsOnAPage) {
    const std::string pdf = folder.File("packs.pdf");
    frame->Printer().setOutputFormat(QPrinter::PdfFormat);
    frame->Printer().setOutputFileName(QString::fromStdString(pdf));
    // The print dialog is cancelled while dialogs.print is false, so no PDF is written until it is
    // set.
    Dialog().PrintButton()->click();  // the print dialog cancelled
    EXPECT_FALSE(std::filesystem::exists(pdf));
    dialogs.print = true;
    Dialog().PrintButton()->click();
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("nine.bt1: Match Cells: 2 packs of 4 out of 9 cells"), std::string::npos) << text;
    for (const char* line : {"Pack 1: spread 0.050 Ah", "Pack 2: spread", "Left over: G"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    // Each cell under its pack: B (1.033 Ah) in the first, H (0.950 Ah) in the second.
    const auto at = [&](const std::string& s) { return text.find(s); };
    // B ran 3720 s at 1 A, 1.033 Ah, and H ran 3420 s, 0.950 Ah, so their places in the text show
    // each cell printed under its own pack.
    EXPECT_LT(at("Pack 1"), at("1.033 Ah")) << text;
    EXPECT_LT(at("1.033 Ah"), at("Pack 2")) << text;
    EXPECT_LT(at("Pack 2"), at("0.950 Ah")) << text;
    EXPECT_TRUE(prompter.shown.empty()) << FIRST_OF(prompter.Texts());
}

}  // namespace
