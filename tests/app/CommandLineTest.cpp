#include <gtest/gtest.h>

#include "app/BuildInfo.h"
#include "app/JsonWriter.h"
#include "tests/support/ChildProcess.h"

namespace {

struct HelpCase {
    std::vector<std::string> argv;
    std::string usage;  // how the usage begins
};

// Every program and command answers --help on stdout and --version, with
// exit 0, and the window program does it before needing a display.
TEST(CommandLine, HelpAndVersionEverywhere) {
    const std::vector<HelpCase> cases = {
        {{DRAVIK_CLI_PATH}, "usage: dravik-cli COMMAND"},
        {{DRAVIK_SIM_PATH}, "usage: dravik-sim --listen"},
        {{DRAVIK_GUI_PATH}, "usage: dravik ["},
        {{DRAVIK_CLI_PATH, "probe"}, "usage: dravik-cli probe"},
        {{DRAVIK_CLI_PATH, "list"}, "usage: dravik-cli list"},
        {{DRAVIK_CLI_PATH, "monitor"}, "usage: dravik-cli monitor"},
        {{DRAVIK_CLI_PATH, "info"}, "usage: dravik-cli info"},
        {{DRAVIK_CLI_PATH, "export"}, "usage: dravik-cli export"},
        {{DRAVIK_CLI_PATH, "chart"}, "usage: dravik-cli chart"},
        {{DRAVIK_CLI_PATH, "labels"}, "usage: dravik-cli labels"},
        {{DRAVIK_CLI_PATH, "run"}, "usage: dravik-cli run"},
        {{DRAVIK_CLI_PATH, "recover"}, "usage: dravik-cli recover"},
        {{DRAVIK_GUARD_PATH}, "usage: dravik-guard --link"},
    };
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    for (const HelpCase& c : cases) {
        for (const char* help : {"--help", "-h"}) {
            auto argv = c.argv;
            argv.push_back(help);
            const auto result = ChildProcess::Run(argv, noDisplay);
            EXPECT_EQ(result.exitCode, 0) << argv[1 % argv.size()];
            EXPECT_EQ(result.out.rfind(c.usage, 0), 0u) << result.out;
            EXPECT_TRUE(result.out.ends_with("\n")) << result.out;
            EXPECT_EQ(result.err, "");
        }
        auto argv = c.argv;
        argv.push_back("--version");
        const auto version = ChildProcess::Run(argv, noDisplay);
        EXPECT_EQ(version.exitCode, 0);
        const std::string program = c.usage.substr(7, c.usage.find_first_of(" [", 7) - 7);
        EXPECT_EQ(version.out, program + " " + BuildInfo::kVersion + "\n");
    }
}

// Help wins over the mistakes around it; without it they stay usage errors.
TEST(CommandLine, HelpWinsOverUsageErrors) {
    const auto help = ChildProcess::Run({DRAVIK_CLI_PATH, "run", "--bogus", "--amps", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: dravik-cli run", 0), 0u);
    const auto error = ChildProcess::Run({DRAVIK_CLI_PATH, "run", "--bogus"});
    EXPECT_EQ(error.exitCode, 2);
    EXPECT_EQ(error.out, "");
    EXPECT_NE(error.err.find("unknown option --bogus"), std::string::npos);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "--bogus"}).exitCode, 2);
}

// Only the simulated battery can be sped up: a real one runs in real time.
TEST(CommandLine, TheWindowSpeedsUpOnlyTheSimulator) {
    const std::vector<std::string> offscreen = {"QT_QPA_PLATFORM=offscreen"};
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{DRAVIK_GUI_PATH, "--sim-speed", "300"},
          std::vector<std::string>{DRAVIK_GUI_PATH, "--device", "unix:/nowhere", "--sim-speed", "300"}}) {
        const auto result = ChildProcess::Run(argv, offscreen);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("dravik: --sim-speed only with --simulate\n"), std::string::npos) << result.err;
    }
}

// Shortest text that reads back as the same double.
TEST(JsonWriter, NumbersInShortestRoundTripForm) {
    const std::vector<std::pair<double, std::string>> cases = {
        {20, "20"}, {0.1, "0.1"}, {1.35, "1.35"}, {-0.5, "-0.5"}, {0, "0"}, {1e21, "1e+21"},
        {123456.789, "123456.789"}, {5e-324, "5e-324"}, {0.1 + 0.2, "0.30000000000000004"},
        {static_cast<float>(0.1), "0.10000000149011612"}, {1.0 / 0.0, "null"}, {0.0 / 0.0, "null"},
    };
    for (const auto& [value, text] : cases) {
        JsonWriter json;
        json.Double(value);
        EXPECT_EQ(json.Text(), text);
    }
    JsonWriter ints;
    ints.BeginArray().Int(20).Int(-2147483648LL).EndArray();
    EXPECT_EQ(ints.Text(), "[20,-2147483648]");
}

}  // namespace
