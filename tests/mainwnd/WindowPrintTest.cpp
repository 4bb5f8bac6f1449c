#include "tests/mainwnd/FrameFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <cmath>
#include <filesystem>

#include "data/TextFormat.h"
#include "labels/PrinterLabelJob.h"
#include "mainwnd/ChartViewWidget.h"
#include "platform/qt/ChartImage.h"
#include "platform/qt/QtWorkProgress.h"
#include "tests/support/Checked.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PdfDrawing.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

namespace C = CommandIds;

std::vector<TestRun> Discharges(int n) {
    std::vector<TestRun> runs;
    for (int i = 0; i < n; ++i) {
        std::vector<std::pair<int, double>> samples;
        for (int s = 0; s <= 3600; s += 20) samples.emplace_back(s, 5.6 - 0.1 * i - s * 0.0004);
        TestRun run = MakeRun("Pack " + std::to_string(i + 1), samples);
        run.testedAh = 1.0;
        runs.push_back(run);
    }
    return runs;
}

std::string Info(const std::string& pdf) { return ChildProcess::Run({"/usr/bin/pdfinfo", pdf}).out; }

bool Near(double a, double b) { return std::abs(a - b) <= 1.0; }

// The window prints, previews and queues through its own printer.
class WindowPrint : public FrameTest {
protected:
    void Open(int tests) {
        WriteFile(folder.File("packs.bt1"), FileOf(Discharges(tests)));
        ASSERT_EQ(doc->OpenDocumentFile(folder.File("packs.bt1")), DocumentBase::OpenOutcome::Opened);
    }
    // Print as the user does: the print dialog answers OK for a PDF file.
    std::string Print(const std::string& name) {
        const std::string pdf = folder.File(name);
        frame->Printer().setOutputFormat(QPrinter::PdfFormat);
        frame->Printer().setOutputFileName(QString::fromStdString(pdf));
        dialogs.print = true;
        frame->Action(C::kFilePrint)->trigger();
        return pdf;
    }
};

// The print scale is the page's width in the printer's own units over a
// reference screen width of 1024, whatever the monitor: curves, markers and
// the legend's samples are as wide on paper from any screen and scale.
TEST_F(WindowPrint, PrintsAtThePrintersResolution) {
    Open(3);
    app->m_bMonochromePrinter = true;
    frame->ChartView().resize(800, 500);
    frame->ChartView().grab();
    ASSERT_NE(QGuiApplication::primaryScreen()->geometry().width(), 1024);  // a monitor of another width
    const int screenWidth = 1024;

    const std::string pdf = Print("chart.pdf");
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(frame->Printer().resolution(), 1200);  // the PDF's resolution, not the screen's 96 dpi
    const int pageWidth = ChartPrinter::CapsOf(frame->Printer()).horzRes;
    EXPECT_GT(pageWidth, 7 * 1200);
    const float s = static_cast<float>(static_cast<double>(pageWidth) / screenWidth);
    const int pen = static_cast<int>(2 * s), radius = static_cast<int>(5 * s), sample = static_cast<int>(20 * s);
    ASSERT_GT(pen, 9);

    const auto strokes = PdfStrokes(pdf, 1, folder.File("chart.svg"));
    int curves = 0, bars = 0, legendSamples = 0;
    for (const PdfStroke& st : strokes) {
        if (st.colour != "rgb(0%,0%,0%)") continue;
        // The curves, in pieces between their markers.
        if (st.points.size() > 6) {
            ++curves;
            EXPECT_TRUE(Near(st.width, pen)) << st.width;
        }
        if (st.points.size() != 2 || !Near(st.width, pen)) continue;
        const QPointF a = st.points[0], b = st.points[1];
        if (Near(a.x(), b.x()) && Near(std::abs(a.y() - b.y()), 2 * radius)) ++bars;  // the second test's marker
        if (Near(a.y(), b.y()) && Near(std::abs(a.x() - b.x()), sample)) ++legendSamples;
    }
    EXPECT_GE(curves, 3);
    EXPECT_GE(bars, 6);  // along its curve, and in the legend
    EXPECT_EQ(legendSamples, 3);
}

TEST_F(WindowPrint, JobsAreNamedAfterTheDocument) {
    Open(2);
    // The labels job on the same printer has its own name ...
    frame->Printer().setOutputFormat(QPrinter::PdfFormat);
    frame->Printer().setOutputFileName(QString::fromStdString(folder.File("labels.pdf")));
    PrinterLabelJob labels(frame->Printer(), false);
    ASSERT_EQ(labels.Begin(), LabelJob::Start::Started);
    labels.End();
    EXPECT_NE(Info(folder.File("labels.pdf")).find("FNM Ardan Labels"), std::string::npos);
    // ... and a chart job afterwards is the document's again.
    const std::string pdf = Print("chart.pdf");
    EXPECT_NE(Info(pdf).find("Title:           packs.bt1"), std::string::npos) << Info(pdf);
}

TEST_F(WindowPrint, KeepsToTheChosenPages) {
    Open(6);
    const std::string all = Print("all.pdf");
    ASSERT_NE(Info(all).find("Pages:           2"), std::string::npos) << Info(all);

    frame->Printer().setPrintRange(QPrinter::PageRange);
    frame->Printer().setFromTo(2, 2);
    const std::string second = Print("second.pdf");
    EXPECT_NE(Info(second).find("Pages:           1"), std::string::npos) << Info(second);
    const std::string text = PdfText(second);
    EXPECT_EQ(text.find("VOLTS"), std::string::npos);  // details only
    EXPECT_EQ(text.find("Pack 1:"), std::string::npos);
    EXPECT_NE(text.find("Pack 6:"), std::string::npos);

    frame->Printer().setPrintRange(QPrinter::PageRange);
    frame->Printer().setFromTo(3, 4);
    const std::string none = Print("none.pdf");
    EXPECT_FALSE(std::filesystem::exists(none));  // no empty page left behind
    ASSERT_FALSE(prompter.shown.empty());
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Nothing was printed: the chart has 2 pages.");
}

// Names from files of the original program are in its code page; the window
// shows them as the chart and the prints do, and saving keeps their bytes.
TEST_F(WindowPrint, CodePageNamesReadAlike) {
    std::vector<TestRun> runs = Discharges(2);
    runs[0].name = "Caf\xE9";
    runs[1].name = "Na\xEFve \x93" "best\x94";
    WriteFile(folder.File("old.bt1"), FileOf(runs));
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("old.bt1")), DocumentBase::OpenOutcome::Opened);
    QMenu* remove = frame->RemoveTestMenuShown();
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->actions()[0]->text(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(remove->actions()[1]->text(), QString::fromUtf8("Na\u00efve \u201cbest\u201d"));

    remove->actions()[1]->trigger();  // one test left: it titles the chart
    frame->ChartView().grab();
    frame->Action(C::kChartProperties)->trigger();
    EXPECT_EQ(dialogs.chartPropertiesShown.title.substr(0, 7), "Caf\u00e9: ");

    const std::string text = PdfText(Print("names.pdf"));
    EXPECT_NE(text.find("Caf\u00e9:"), std::string::npos) << text;

    // What is written is what was read.
    frame->Action(C::kFileClose)->trigger();
    ASSERT_EQ(doc->OpenDocumentFile(folder.File("old.bt1")), DocumentBase::OpenOutcome::Opened);
    files.Choose(folder.File("copy.bt1"));
    frame->Action(C::kFileSaveAs)->trigger();
    const std::string copy = ReadFile(folder.File("copy.bt1"));
    EXPECT_NE(copy.find("\x04\0\0\0Caf\xE9", 0, 8), std::string::npos);
    EXPECT_EQ(copy.find("Caf\u00e9"), std::string::npos);
    // Save As names the current test after its file.
    EXPECT_NE(copy.find("\x04\0\0\0copy\n", 0, 9), std::string::npos);
}

}  // namespace

namespace {

// The chart as a picture: the window's own drawing at the window's size or
// a chosen one, as PNG, SVG or PDF, and on the clipboard.
TEST_F(WindowPrint, ExportsAndCopiesTheChartAsTheWindowShowsIt) {
    EXPECT_FALSE(frame->Action(C::kFileExportChartImage)->isEnabled());  // nothing to draw yet
    Open(2);
    frame->UpdateCommandUI();
    ASSERT_TRUE(frame->Action(C::kFileExportChartImage)->isEnabled());
    ChartViewWidget& chart = frame->ChartView();
    const QImage screen = chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize shown = chart.size();

    files.Choose(folder.File("chart"), 1);  // PNG, the extension added
    frame->Action(C::kFileExportChartImage)->trigger();
    EXPECT_EQ(dialogs.imageWindowSize, shown);
    const QImage png(QString::fromStdString(folder.File("chart.png")));
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), screen);  // pixel for pixel what the window shows
    EXPECT_EQ(LAST_OF(files.requests).filter, ChartImage::kFilter);

    dialogs.imageSize = QSize(1200, 900);
    files.Choose(folder.File("large.png"));
    frame->Action(C::kFileExportChartImage)->trigger();
    EXPECT_EQ(QImage(QString::fromStdString(folder.File("large.png"))).size(), QSize(1200, 900));
    dialogs.imageSizeCancelled = true;
    files.Choose(folder.File("cancelled.png"));
    frame->Action(C::kFileExportChartImage)->trigger();
    EXPECT_FALSE(std::filesystem::exists(folder.File("cancelled.png")));

    files.Choose(folder.File("chart.svg"), 1);  // the extension decides
    frame->Action(C::kFileExportChartImage)->trigger();
    const std::string svg = ReadFile(folder.File("chart.svg"));
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("AmpHrs"), std::string::npos);
    EXPECT_NE(svg.find("Pack 2"), std::string::npos);  // the legend

    files.Choose(folder.File("chart"), 3);
    frame->Action(C::kFileExportChartImage)->trigger();
    const std::string info = Info(folder.File("chart.pdf"));
    EXPECT_NE(info.find("Pages:           1"), std::string::npos) << info;
    // The window's size in pixels at 96 to the inch, in whole points.
    const std::string pageSize =
        Format("%ld x %ld pts", std::lround(shown.width() * 0.75), std::lround(shown.height() * 0.75));
    EXPECT_NE(info.find(pageSize), std::string::npos) << info;
    EXPECT_TRUE(prompter.shown.empty());

    frame->Action(C::kEditCopyChart)->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), screen);

    // A folder that cannot be written is said, and nothing else happens.
    files.Choose(folder.File("missing/chart.svg"));
    frame->Action(C::kFileExportChartImage)->trigger();
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_NE(FIRST_OF(prompter.shown).text.find("chart.svg"), std::string::npos) << FIRST_OF(prompter.shown).text;
}

// Work of less than half a second shows nothing; longer work a box with
// Cancel, which the next look at the events after a click stops.
TEST(WorkProgress, ShowsAfterHalfASecondAndStopsAtCancel) {
    VirtualClock clock;
    QWidget window;
    QtWorkProgress progress(&window, clock);
    progress.Start("Opening packs.bt1...");
    EXPECT_TRUE(progress.Report(10, 100));
    clock.Advance(QtWorkProgress::kShowAfterMs - 1);
    EXPECT_TRUE(progress.Report(20, 100));
    EXPECT_EQ(progress.Box(), nullptr);
    clock.Advance(1);
    EXPECT_TRUE(progress.Report(30, 100));
    QProgressDialog* box = progress.Box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->labelText(), "Opening packs.bt1...");
    EXPECT_EQ(box->value(), box->maximum() * 3 / 10);
    QPushButton* cancel = box->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    cancel->click();
    clock.Advance(QtWorkProgress::kEventsEveryMs);
    EXPECT_FALSE(progress.Report(40, 100));
    EXPECT_FALSE(progress.Report(50, 100));
    progress.Finish();
    EXPECT_EQ(progress.Box(), nullptr);

    // The next work starts afresh.
    progress.Start("Printing packs.bt1...");
    EXPECT_TRUE(progress.Report(1, 2));
    EXPECT_EQ(progress.Box(), nullptr);
}

// Work that each look at the clock finds 600 ms further on.
class SlowWorkClock : public VirtualClock {
public:
    std::int64_t ElapsedMs() override {
        Advance(600);
        return VirtualClock::ElapsedMs();
    }
};

// A long print shows its box over the window; Cancel there cancels the job:
// no file is left and nothing is said.
TEST_F(WindowPrint, CancelledPrintLeavesNoFile) {
    Open(6);
    SlowWorkClock slow;
    QtWorkProgress progress(frame.get(), slow);
    frame->SetProgress(&progress);
    bool clicked = false;
    QTimer::singleShot(0, frame.get(), [&] {
        if (!progress.Box()) return;
        if (QPushButton* cancel = progress.Box()->findChild<QPushButton*>()) cancel->click();
        clicked = true;
    });
    const std::string pdf = Print("cancelled.pdf");
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(progress.Box(), nullptr);

    frame->SetProgress(nullptr);
    EXPECT_NE(Info(Print("whole.pdf")).find("Pages:           2"), std::string::npos);
}

}  // namespace
