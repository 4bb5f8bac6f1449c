/*
 * End-to-end checks of the `chart` and `labels` commands of `dravik-cli`. Synthetic test files are
 * written with the support helpers, the CLI runs as a child, and pdftoppm rasterises each PDF so
 * that layout can be checked by counting pixels in regions of a page. Other checks cover output
 * under a file-size limit (written whole or not at all), a job that stops on a broken input, and
 * names in a single-byte code page that must render as their UTF-8 form.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>

#include <filesystem>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

// A PDF's pages as images, through pdftoppm.
std::vector<QImage> Pages(const std::string& pdf, const std::string& prefix) {
    // Pages come out as prefix-N.png at 40 dpi, low enough that the pixel loops below stay quick.
    const auto r = ChildProcess::Run({"/usr/bin/pdftoppm", "-r", "40", "-png", pdf, prefix});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<QImage> pages;
    // pdftoppm pads the page number with zeros when the document has more pages, so both spellings
    // are tried. A name that does not exist loads as a null image and is skipped, which keeps the
    // pages in order for up to 49 of them.
    for (int i = 1; i < 50; ++i) {
        for (const std::string& name : {prefix + "-" + std::to_string(i) + ".png", prefix + "-0" + std::to_string(i) + ".png"}) {
            QImage image(QString::fromStdString(name));
            if (!image.isNull()) pages.push_back(image);
        }
    }
    return pages;
}

// Counts exact matches only, over the whole image, so an anti-aliased edge pixel of a nearby shade
// is not counted.
int Count(const QImage& image, QColor colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

// Both edges are inclusive: QRect(x, y, w, h) ends at x + w - 1, which is why callers pass widths
// such as w - 1 to stay on the page.
int NonWhite(const QImage& image, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) != QColor(255, 255, 255)) ++n;
    return n;
}

// The n runs are named Pack 1 to Pack n, each with the same three points and a tested capacity of
// 1.0 Ah, so their sizes grow only with n.
std::vector<TestRun> Tests(int n) {
    std::vector<TestRun> runs;
    for (int i = 0; i < n; ++i) {
        TestRun run = MakeRun("Pack " + std::to_string(i + 1), {{0, 5.4}, {1800, 5.0}, {3600, 4.0}});
        run.testedAh = 1.0;
        runs.push_back(run);
    }
    return runs;
}

// On a disk that fills up (here a file-size limit of 4 KiB, which cuts a
// write short as a full disk does) an image or a PDF is written whole or not
// at all: exit 1 with the reason, no cut file, and an earlier file kept.
TEST(PrintCommands, OutputIsWrittenWholeOrNotAtAll) {
    TempFolder folder;
    const std::string tests = folder.File("many.bt1");
    // Forty tests make every output larger than the 4 KiB limit, which the unlimited run at the
    // end confirms.
    WriteFile(tests, FileOf(Tests(40)));
    const std::vector<std::vector<std::string>> commands = {
        {"chart", tests, "-o", folder.File("chart.png"), "--size", "2000x1500"},
        {"chart", tests, "-o", folder.File("chart.pdf")},
        {"labels", tests, "-o", folder.File("labels.pdf")},
    };
    for (const auto& command : commands) {
        const std::string& out = command[3];
        // bash ignores SIGXFSZ, so a write past the limit fails with an error instead of killing
        // the process. `ulimit -f 4` caps files at 4 × 1024 bytes, and exec replaces the shell
        // with the CLI, with $0 as its path and the command as its arguments.
        std::vector<std::string> argv = {"/bin/bash", "-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", DRAVIK_CLI_PATH};
        argv.insert(argv.end(), command.begin(), command.end());
        const auto limited = ChildProcess::Run(argv);
        EXPECT_EQ(limited.exitCode, 1) << out;
        EXPECT_EQ(limited.err, "dravik-cli: " + out + ": Disk full while accessing " + out + ".\n");
        EXPECT_FALSE(std::filesystem::exists(out)) << out;
        // Only many.bt1 may remain in the folder; a count of 1 shows that no partial or temporary
        // output is left.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "a temporary file stayed";

        // A file already at the output path must survive a failed write untouched.
        WriteFile(out, "earlier");
        EXPECT_EQ(ChildProcess::Run(argv).exitCode, 1);
        EXPECT_EQ(ReadFile(out), "earlier");
        std::filesystem::remove(out);
        std::vector<std::string> whole = {DRAVIK_CLI_PATH};
        whole.insert(whole.end(), command.begin(), command.end());
        const auto written = ChildProcess::Run(whole);
        EXPECT_EQ(written.exitCode, 0) << written.err;
        // More than 4096 bytes shows that the limit, not the content, caused the earlier failure.
        EXPECT_GT(std::filesystem::file_size(out), 4096u) << out;
        std::filesystem::remove(out);
    }
}

TEST(PrintCommands, ChartPdfIsTheFramedChartWithDetails) {
    TempFolder folder;
    WriteFile(folder.File("five.bt1"), FileOf(Tests(5)));
    const std::string pdf = folder.File("chart.pdf");
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", folder.File("five.bt1"), "-o", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto pages = Pages(pdf, folder.File("page"));
    ASSERT_EQ(pages.size(), 2u);  // the details of five tests go on to a second page
    const QImage& first = pages[0];
    const int h = first.height(), w = first.width();
    // At least 2% of the first page must be ivory for the frame to count as present.
    EXPECT_GT(Count(first, QColor(255, 255, 240)), w * h / 50);  // the ivory page frame around the chart
    // The band starting two thirds down and a quarter of the page tall must hold the details text.
    EXPECT_GT(NonWhite(first, QRect(0, h * 2 / 3, w, h / 4)), 200);  // details below the chart
    // The first page's height is reused on the assumption that both pages are the same size.
    EXPECT_EQ(NonWhite(pages[1], QRect(0, h / 2, w, h / 2 - 1)), 0);  // page two: details at the top only

    const std::string mono = folder.File("mono.pdf");
    ASSERT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", folder.File("five.bt1"), "-o", mono, "--mono"}).exitCode, 0);
    const auto monoPages = Pages(mono, folder.File("mono"));
    ASSERT_FALSE(monoPages.empty());
    // With --mono the frame is drawn white, so almost no ivory pixels remain.
    EXPECT_LT(Count(monoPages[0], QColor(255, 255, 240)), 10);  // white, not ivory
}

TEST(PrintCommands, LabelsPdfHasSheetsOfThirty) {
    TempFolder folder;
    WriteFile(folder.File("many.bt1"), FileOf(Tests(31)));
    const std::string pdf = folder.File("labels.pdf");
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "labels", folder.File("many.bt1"), "-o", pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const auto sheets = Pages(pdf, folder.File("sheet"));
    // Thirty-one labels fill one sheet and put a single label on a second.
    ASSERT_EQ(sheets.size(), 2u);
    const QImage& second = sheets[1];
    const int w = second.width(), h = second.height();
    // The regions assume three columns of labels, with the 30th in the right column between 8/10
    // and 9/10 of the height.
    EXPECT_GT(NonWhite(second, QRect(0, 0, w / 3, h / 10 + h / 20)), 20);  // one label at the top left
    EXPECT_EQ(NonWhite(second, QRect(w / 3, 0, w * 2 / 3 - 1, h - 1)), 0);  // and nothing else
    EXPECT_GT(NonWhite(sheets[0], QRect(w * 2 / 3, h * 8 / 10, w / 3 - 1, h / 10)), 20);  // the 30th label

    // The broken file follows a valid one: the whole job still fails with 1, and the valid file's
    // labels are not written either.
    WriteFile(folder.File("bad.bt1"), "broken");
    const std::string none = folder.File("none.pdf");
    const auto stopped = ChildProcess::Run({DRAVIK_CLI_PATH, "labels", folder.File("many.bt1"), folder.File("bad.bt1"),
                                            "-o", none});
    EXPECT_EQ(stopped.exitCode, 1);
    EXPECT_EQ(stopped.err, "dravik-cli: " + folder.File("bad.bt1") + ": Unexpected file format.\n");
    EXPECT_FALSE(std::filesystem::exists(none));  // no half job left behind
}

// Names in files of the original program are in its code page; the same
// names in UTF-8 read alike in the chart, its print and the labels.
TEST(PrintCommands, CodePageTextReadsAsUtf8Does) {
    TempFolder folder;
    // Only the first of the two runs gets the given name and description; the function returns the
    // file's path.
    const auto write = [&folder](const std::string& file, const std::string& name, const std::string& description) {
        std::vector<TestRun> runs = Tests(2);
        runs[0].name = name;
        runs[0].description = description;
        WriteFile(folder.File(file), FileOf(runs));
        return folder.File(file);
    };
    // The test requires this file's code-page bytes to render exactly as the UTF-8 file below. The
    // third file, with every non-ASCII character replaced by U+FFFD, must differ, which rules out
    // bytes that were silently turned into replacement characters.
    const std::string old = write("old.bt1", "Caf\xE9", "\x93" "fresh\x94 \x80" "5");
    const std::string utf8 = write("new.bt1", "Caf\u00e9", "\u201c" "fresh\u201d \u20ac" "5");
    const std::string garbled = write("bad.bt1", "Caf\uFFFD", "\uFFFD" "fresh\uFFFD \uFFFD" "5");
    const auto png = [&folder](const std::string& file) {
        const std::string out = folder.File(file + ".png");
        EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", folder.File(file), "-o", out}).exitCode, 0);
        return QImage(QString::fromStdString(out));
    };
    const QImage fromOld = png("old.bt1");
    ASSERT_FALSE(fromOld.isNull());
    // QImage equality compares size, format and every pixel.
    EXPECT_TRUE(fromOld == png("new.bt1"));
    EXPECT_FALSE(fromOld == png("bad.bt1"));
    (void)garbled;

    ASSERT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", old, "-o", folder.File("old.pdf")}).exitCode, 0);
    // pdftotext writes the extracted text to standard output when given "-".
    const std::string chart = ChildProcess::Run({"/usr/bin/pdftotext", folder.File("old.pdf"), "-"}).out;
    // The colon after the name matches how the chart's details show it.
    EXPECT_NE(chart.find("Caf\u00e9:"), std::string::npos) << chart;
    EXPECT_NE(chart.find("Description: \u201c" "fresh\u201d \u20ac" "5"), std::string::npos) << chart;
    ASSERT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "labels", old, "-o", folder.File("labels.pdf")}).exitCode, 0);
    const std::string labels = ChildProcess::Run({"/usr/bin/pdftotext", folder.File("labels.pdf"), "-"}).out;
    EXPECT_NE(labels.find("Caf\u00e9"), std::string::npos) << labels;
}

}  // namespace
