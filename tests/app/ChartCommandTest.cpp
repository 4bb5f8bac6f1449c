/*
 * Runs dravik-cli chart as a child process on test files written to a temporary folder and checks
 * what it produces. PNG output is checked by counting exact pixel colours in fixed regions, PDF
 * output through pdftotext, and refused requests by exit code and error text. Runs are built from
 * (second, volts) samples, and the curves take colours in file order: black, red, then green.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <filesystem>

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

// Counts exact matches only, so anti-aliased edge pixels are left out; QRect's right and bottom
// are inclusive, so QRect(80, 20, 700, 500) covers x 80..779 and y 20..519.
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
    // The plot area has 350,000 pixels, and more than 100,000 of them must stay white.
    EXPECT_GT(CountColour(image, QColor(255, 255, 255), plot), 100000);  // white plot
    EXPECT_GT(CountColour(image, QColor(0, 0, 0), plot), 500);          // the first curve, black
    EXPECT_GT(CountColour(image, QColor(255, 0, 0), plot), 500);        // the second, red
    EXPECT_GT(CountColour(image, QColor(0, 255, 0), plot), 500);        // the third, green
    const QRect legend(860, 0, 139, 200);
    // The legend strip holds 27,800 pixels, and at least 300 must differ from the ivory
    // background, so something was drawn there.
    EXPECT_LT(CountColour(image, QColor(255, 255, 240), legend), legend.width() * legend.height() - 300);
}

// The rightmost column between two columns that holds a colour.
int RightmostOf(const QImage& image, QColor colour, int from, int to) {
    // Scans columns from the right end leftwards and returns the first one holding the colour at
    // any height, or -1 if none does.
    for (int x = to; x >= from; --x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) == colour) return x;
    return -1;
}

// The plot frame's left and right edges: the columns of long black lines.
std::pair<int, int> FrameEdges(const QImage& image) {
    std::vector<int> edges;
    for (int x = 0; x < image.width(); ++x) {
        int black = 0;
        for (int y = 0; y < image.height(); ++y) black += image.pixelColor(x, y) == QColor(0, 0, 0);
        // A column counts as a frame edge when more than half its pixels are black; the first and
        // last such columns are returned.
        if (black > image.height() / 2) edges.push_back(x);
    }
    return edges.empty() ? std::pair{-1, -1} : std::pair{edges.front(), edges.back()};
}

// A at 1 A for an hour at about 4.5 V, B at 2 A for half an hour at about
// 2.25 V: on the amp-hour axis both end at 1 Ah, on the time axis and on the
// watt-hour axis B ends halfway. (A first test in black stays at 0.)
TEST(ChartCommand, TheHorizontalAxisCountsWhatXSays) {
    TempFolder folder;
    std::vector<std::pair<int, double>> a, b;
    // A has 60 samples at 1 A over 3600 s, with volts falling from about 5 to 4; B has 30 samples
    // at 2 A over 1800 s, from about 2.5 to 2. Both deliver 1 Ah, and B's watt-hours are about
    // half of A's.
    for (int s = 60; s <= 3600; s += 60) a.emplace_back(s, 5.0 - s / 3600.0);
    for (int s = 60; s <= 1800; s += 60) b.emplace_back(s, 2.5 - s / 3600.0);
    const std::string file = folder.File("two.bt1");
    // The one-sample Start run takes black, so A is drawn red and B green.
    WriteFile(file, FileOf({MakeRun("Start", {{0, 4.0}}), MakeRun("A", a, 1.0), MakeRun("B", b, 2.0)}));
    struct Case {
        const char* x;
        double ratio;  // B's end over A's end, from the plot's left
    };
    for (const Case& c : {Case{"ah", 1.0}, Case{"time", 0.5}, Case{"wh", 0.5}}) {
        const std::string png = folder.File(std::string(c.x) + ".png");
        const auto r = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", file, "-o", png, "--x", c.x});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage image(QString::fromStdString(png));
        const auto [left, right] = FrameEdges(image);
        ASSERT_GT(right - left, 300) << c.x;
        // Searching only up to right - 1 keeps the frame's own right edge out, and both ends are
        // measured from the left edge.
        const int endA = RightmostOf(image, QColor(255, 0, 0), left, right - 1) - left;
        const int endB = RightmostOf(image, QColor(0, 255, 0), left, right - 1) - left;
        ASSERT_GT(endA, 100) << c.x;
        EXPECT_NEAR(static_cast<double>(endB) / endA, c.ratio, 0.06) << c.x;
    }
    // An unknown axis is a usage error: exit 2, with the accepted values named.
    const auto bad = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", file, "-o", folder.File("x.png"), "--x", "volts"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--x needs ah, time or wh"), std::string::npos);
    const std::string pdf = folder.File("time.pdf");
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", file, "-o", pdf, "--x", "time"}).exitCode, 0);
    const auto text = ChildProcess::Run({"/usr/bin/pdftotext", pdf, "-"});
    EXPECT_NE(text.out.find("Time (h:mm)"), std::string::npos);
}

TEST(ChartCommand, RefusesWhatItCannotDo) {
    TempFolder folder;
    const std::string bad = folder.File("bad.bt1");
    WriteFile(bad, "not a test file");
    const auto damaged = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.png")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err, "dravik-cli: " + bad + ": Unexpected file format.\n");
    // A wrong output extension and a size below the minimum exit 2 rather than the damaged file's
    // 1, so they are judged before the file is read.
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.gif")}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "chart", bad, "-o", folder.File("x.png"), "--size", "9x9"}).exitCode,
              2);
}

// The battery temperature is drawn as the window's setting says, or as
// --temperature says; a file without temperatures charts as before.
TEST(ChartCommand, TheBatteryTemperatureAsTheSettingOrTheOptionSays) {
    TempFolder folder;
    TestRun warm = Discharge("Warm", 5.6);
    // Adds battery temperatures rising 0.02 °C per sample from 25 °C, about 32.2 °C at the last of
    // the 360, with the first extra field set to kAbsent.
    for (std::size_t i = 0; i < warm.samples.size(); ++i) warm.samples.SetExtra(i, {SampleExtra::kAbsent, 25 + i * 0.02});
    const std::string file = folder.File("warm.bt1");
    WriteFile(file, SavedFileOf({warm}));
    const std::string config = folder.File("config");
    // XDG_CONFIG_HOME points into the temporary folder, so only settings this test writes are
    // read, and none exist until the settings file is written below.
    const std::vector<std::string> env{"XDG_CONFIG_HOME=" + config};
    const auto printed = [&](std::vector<std::string> extra) {
        const std::string pdf = folder.File("chart.pdf");
        std::vector<std::string> argv{DRAVIK_CLI_PATH, "chart", file, "-o", pdf};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const auto r = ChildProcess::Run(argv, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ChildProcess::Run({"/usr/bin/pdftotext", pdf, "-"}).out;
    };
    EXPECT_EQ(printed({}).find("BATTERY"), std::string::npos);  // off by default
    EXPECT_NE(printed({"--temperature", "on"}).find("BATTERY \u00b0C"), std::string::npos);
    std::filesystem::create_directories(config + "/Fennmoor");
    // The settings file turns the temperature and Fahrenheit on, so the default chart now labels
    // °F, while --temperature off still wins over the setting.
    WriteFile(config + "/Fennmoor/Fennmoor - Ardan.conf", "[Chart]\nShowBatteryTemperature=1\n[Prefs]\nFahrenheit=1\n");
    EXPECT_NE(printed({}).find("BATTERY \u00b0F"), std::string::npos);
    EXPECT_EQ(printed({"--temperature", "off"}).find("BATTERY"), std::string::npos);
    const auto bad = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", file, "-o", folder.File("x.png"), "--temperature", "1"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--temperature needs on or off"), std::string::npos);
}

}  // namespace
