#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

TestRun Discharge(const std::string& name, double start) {
    std::vector<std::pair<int, double>> samples;
    for (int s = 1; s <= 3600; s += 10) samples.emplace_back(s, start - s * 0.0003);
    return MakeRun(name, samples);
}

int CountColour(const QImage& image, QColor colour, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y) == colour) ++n;
    return n;
}

TEST(ChartCommand, PaintsThePngAPersonWouldRecognise) {
    TempFolder folder;
    const std::string file = folder.File("three.bt1");
    WriteFile(file, FileOf({Discharge("A", 5.6), Discharge("B", 5.4), Discharge("C", 5.2)}));
    const std::string png = folder.File("chart.png");
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", file, "-o", png, "--size", "1000x600"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    const QImage image(QString::fromStdString(png));
    ASSERT_EQ(image.size(), QSize(1000, 600));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 240));          // ivory background
    const QRect plot(80, 20, 700, 500);
    EXPECT_GT(CountColour(image, QColor(255, 255, 255), plot), 100000);  // white plot
    EXPECT_GT(CountColour(image, QColor(0, 0, 0), plot), 500);          // the first curve, black
    EXPECT_GT(CountColour(image, QColor(255, 0, 0), plot), 500);        // the second, red
    EXPECT_GT(CountColour(image, QColor(0, 255, 0), plot), 500);        // the third, green
    const QRect legend(860, 0, 139, 200);
    EXPECT_LT(CountColour(image, QColor(255, 255, 240), legend), legend.width() * legend.height() - 300);
}

TEST(ChartCommand, RefusesWhatItCannotDo) {
    TempFolder folder;
    const std::string bad = folder.File("bad.bt1");
    WriteFile(bad, "not a test file");
    const auto damaged = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.png")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err, "Unexpected file format.\n");
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.gif")}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.png"), "--size", "9x9"}).exitCode,
              2);
}

}  // namespace
