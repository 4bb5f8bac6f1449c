// The main of the suites that need a QApplication (widgets, fonts, printing).
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <string_view>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // --scale-factor=F runs the suite at that scale, as QT_SCALE_FACTOR does
    // (a test's command line is where its own settings can go).
    const std::string_view scaleOption = "--scale-factor=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with(scaleOption)) continue;
        qputenv("QT_SCALE_FACTOR", QByteArray(arg.substr(scaleOption.size()).data()));
        std::copy(argv + i + 1, argv + argc + 1, argv + i);
        --argc;
        break;
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
