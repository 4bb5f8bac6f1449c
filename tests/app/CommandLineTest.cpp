/*
 * Checks the command-line surface of the four programs, dravik, dravik-cli, dravik-sim and
 * dravik-guard. It covers --help and --version, usage errors with exit 2 before any device or
 * display is opened, the -- separator, failed writes to standard output, and the installed bash
 * completion. Most checks start the program as a child process and read its exit code, stdout and
 * stderr. DravikCommandLine, WindowIdentity and JsonWriter are exercised in-process. The help
 * text, the parser and the completion are expected to agree with the option tables of
 * ProgramOptions.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "app/BuildInfo.h"
#include "app/DravikCommandLine.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "app/WindowIdentity.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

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
        {{DRAVIK_CLI_PATH, "ir"}, "usage: dravik-cli ir"},
        {{DRAVIK_CLI_PATH, "recover"}, "usage: dravik-cli recover"},
        {{DRAVIK_GUARD_PATH}, "usage: dravik-guard --link"},
    };
    // xcb with empty DISPLAY and WAYLAND_DISPLAY leaves no display to reach, so a program that
    // connected to one before handling --help would fail.
    const std::vector<std::string> noDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    for (const HelpCase& c : cases) {
        for (const char* help : {"--help", "-h"}) {
            auto argv = c.argv;
            argv.push_back(help);
            const auto result = ChildProcess::Run(argv, noDisplay);
            // argv has at least two words here, so 1 % argv.size() names the command or the help
            // flag in the failure message.
            EXPECT_EQ(result.exitCode, 0) << argv[1 % argv.size()];
            // rfind at position 0 is a starts-with check.
            EXPECT_EQ(result.out.rfind(c.usage, 0), 0u) << result.out;
            EXPECT_TRUE(result.out.ends_with("\n")) << result.out;
            EXPECT_EQ(result.err, "");
        }
        auto argv = c.argv;
        argv.push_back("--version");
        const auto version = ChildProcess::Run(argv, noDisplay);
        EXPECT_EQ(version.exitCode, 0);
        // Skips the 7 characters of "usage: " and stops at the first space or '[': "usage: dravik
        // [" gives dravik and "usage: dravik-cli probe" gives dravik-cli.
        const std::string program = c.usage.substr(7, c.usage.find_first_of(" [", 7) - 7);
        EXPECT_EQ(version.out, program + " " + BuildInfo::kVersion + "\n");
    }
}

// The shell's print verb prints beside an open window: only the window
// program itself is one per user.
TEST(CommandLine, PrintingNeedsNoInstanceLock) {
    struct Case {
        std::vector<std::string> args;
        bool lock;
    };
    // Only the --print form goes without the lock; opening a file or simulating still takes it.
    for (const Case& c : {Case{{"dravik"}, true}, Case{{"dravik", "tests.bt1"}, true},
                          Case{{"dravik", "--simulate"}, true}, Case{{"dravik", "--print", "tests.bt1"}, false}}) {
        std::vector<char*> argv;
        // Parse takes char*; the pointers stay valid because the strings in c outlive the loop
        // body.
        for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
        DravikCommandLine line;
        ASSERT_TRUE(line.Parse(static_cast<int>(argv.size()), argv.data())) << c.args.back();
        EXPECT_EQ(line.NeedsInstanceLock(), c.lock) << c.args.back();
    }
}

// Help wins over the mistakes around it; without it they stay usage errors.
TEST(CommandLine, HelpWinsOverUsageErrors) {
    // --bogus alone would be a usage error, but with --help later on the line, help still answers
    // with exit 0.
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
    // Both lines lack --simulate, and naming a device instead does not make --sim-speed
    // acceptable.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{DRAVIK_GUI_PATH, "--sim-speed", "300"},
          std::vector<std::string>{DRAVIK_GUI_PATH, "--device", "unix:/nowhere", "--sim-speed", "300"}}) {
        const auto result = ChildProcess::Run(argv, offscreen);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find("dravik: --sim-speed only with --simulate\n"), std::string::npos) << result.err;
    }
}

// Shared by the tests below; it is the same no-display environment the help test builds locally.
const std::vector<std::string> kNoDisplay = {"QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};

// Every option of a program or command has its line in its --help, the
// same table the parser and the shell completion go by.
TEST(CommandLine, EachHelpListsEveryOption) {
    std::vector<std::pair<std::vector<std::string>, const CommandTable*>> cases = {
        {{DRAVIK_GUI_PATH, "--help"}, &ProgramOptions::Window()},
        {{DRAVIK_SIM_PATH, "--help"}, &ProgramOptions::Simulator()},
        {{DRAVIK_GUARD_PATH, "--help"}, &ProgramOptions::Guardian()},
    };
    for (const CommandTable& command : ProgramOptions::CliCommands())
        cases.push_back({{DRAVIK_CLI_PATH, ProgramOptions::CommandName(command), "--help"}, &command});
    for (const auto& [argv, table] : cases) {
        const auto result = ChildProcess::Run(argv, kNoDisplay);
        ASSERT_EQ(result.exitCode, 0) << table->program;
        for (const OptionEntry& option : table->options) {
            // An option that takes a value is looked for as "name VALUE ", and its help text
            // anywhere after that position.
            const std::string line = option.name + (option.TakesValue() ? " " + option.value : "");
            const auto at = result.out.find(line + " ");
            ASSERT_NE(at, std::string::npos) << table->program << " lacks " << line << "\n" << result.out;
            EXPECT_NE(result.out.find(option.help, at), std::string::npos) << table->program << " " << option.name;
        }
        EXPECT_NE(result.out.find("\n  -h, --help "), std::string::npos) << table->program;
    }
    const auto cli = ChildProcess::Run({DRAVIK_CLI_PATH, "--help"});
    // The top-level help must list every command on a line indented by two spaces.
    for (const CommandTable& command : ProgramOptions::CliCommands())
        EXPECT_NE(cli.out.find("\n  " + ProgramOptions::CommandName(command) + " "), std::string::npos) << command.program;
}

// "--" ends the options: a file whose name begins with a dash is a file,
// and so is one called --help.
TEST(CommandLine, DoubleDashEndsTheOptions) {
    TempFolder folder;
    const auto before = std::filesystem::current_path();
    // Changes the process's working directory so the dash-named file is found by a relative name;
    // it is set back before the checks.
    std::filesystem::current_path(folder.Path());
    WriteFile("-x.bt1", FileOf({MakeRun("Dash")}));
    const auto dashed = ChildProcess::Run({DRAVIK_CLI_PATH, "info", "--", "-x.bt1"});
    const auto option = ChildProcess::Run({DRAVIK_CLI_PATH, "info", "-x.bt1"});
    const auto help = ChildProcess::Run({DRAVIK_CLI_PATH, "info", "--", "--help"});
    const auto chart = ChildProcess::Run({DRAVIK_CLI_PATH, "chart", "-o", "c.png", "--", "-x.bt1"});
    std::filesystem::current_path(before);
    EXPECT_EQ(dashed.exitCode, 0) << dashed.err;
    EXPECT_NE(dashed.out.find("\"name\":\"Dash\""), std::string::npos);
    // Without --, -x.bt1 is parsed as an option and refused with exit 2.
    EXPECT_EQ(option.exitCode, 2);
    EXPECT_NE(option.err.find("unknown option -x.bt1"), std::string::npos) << option.err;
    // After --, --help is a file name, so a missing file gives exit 1 and no help text.
    EXPECT_EQ(help.exitCode, 1);
    EXPECT_EQ(help.out, "");
    EXPECT_EQ(help.err, "dravik-cli: --help was not found.\n");
    EXPECT_EQ(chart.exitCode, 0) << chart.err;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "c.png"));
}

// Output that could not be written is no success: a script that sends it to
// a full disk gets exit status 1 and the reason.
TEST(CommandLine, AFailedWriteToStandardOutputIsAnError) {
    TempFolder folder;
    const std::string file = folder.File("t.bt1");
    WriteFile(file, FileOf({MakeRun("T", {{1, 5.0}})}));
    const std::vector<std::vector<std::string>> commands = {
        {DRAVIK_CLI_PATH, "info", file},
        {DRAVIK_CLI_PATH, "--help"},
        {DRAVIK_CLI_PATH, "run", "--help"},
        {DRAVIK_CLI_PATH, "recover"},
        {DRAVIK_CLI_PATH, "probe", "--device", "sim"},
        {DRAVIK_CLI_PATH, "monitor", "--device", "sim", "--seconds", "1"},
        {DRAVIK_CLI_PATH, "ir", "--simulate", "--virtual-time", "--high", "1"},
        {DRAVIK_GUI_PATH, "--help"},
        {DRAVIK_SIM_PATH, "--version"},
        {DRAVIK_GUARD_PATH, "--help"},
    };
    for (const auto& command : commands) {
        // With sh -c, the first word after the script becomes $0 and the rest $@, so exec runs the
        // command unchanged with stdout on /dev/full, where every write fails with ENOSPC.
        std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" \"$@\" >/dev/full"};
        argv.insert(argv.end(), command.begin(), command.end());
        const auto result = ChildProcess::Run(argv, kNoDisplay);
        // Each program, whether printing help, version, JSON or readings, must turn that failure
        // into exit 1 and a message ending in the system's reason.
        EXPECT_EQ(result.exitCode, 1) << command[1];
        EXPECT_TRUE(result.err.ends_with(": write error: No space left on device\n")) << command[1] << ": " << result.err;
    }
}

struct Mistake {
    std::vector<std::string> argv;
    std::string message;  // how the first line of standard error begins
};

// Usage mistakes are exit 2, said with the option and its range, before
// anything is opened (here an analyzer that is not there, or a display),
// and the numbers are decimal as written.
TEST(CommandLine, UsageMistakesComeBeforeAnythingIsOpened) {
    const std::string nowhere = "unix:/nonexistent/analyzer";
    // The monitor device does not exist, so exit 2 with the expected message shows the arguments
    // were checked before any connection was tried.
    const std::vector<Mistake> mistakes = {
        {{DRAVIK_GUI_PATH, "--bogus"}, "dravik: unknown option --bogus"},
        {{DRAVIK_GUI_PATH, "--device", "serial:/dev/x"}, "dravik: unknown device \"serial:/dev/x\""},
        {{DRAVIK_GUI_PATH, "--simulate", "--sim-speed", "0"}, "dravik: --sim-speed needs a number above 0"},
        {{DRAVIK_GUI_PATH, "--simulate=yes"}, "dravik: option --simulate takes no value"},
        {{DRAVIK_CLI_PATH, "monitor", "--device", nowhere, "--seconds", "9223372036854775807"},
         "dravik-cli monitor: --seconds needs a whole number from 1 to 1000000"},
        {{DRAVIK_CLI_PATH, "monitor", "--device", nowhere, "--seconds", "0x10"},
         "dravik-cli monitor: --seconds needs a whole number from 1 to 1000000"},
        {{DRAVIK_CLI_PATH, "monitor", "--device", nowhere, "--seconds", " 5"},
         "dravik-cli monitor: --seconds needs a whole number from 1 to 1000000"},
        {{DRAVIK_CLI_PATH, "chart", "t.bt1", "-o", "c.png", "--size", " 100x100"},
         "dravik-cli chart: --size needs WxH, each a whole number from 50 to 20000"},
        {{DRAVIK_SIM_PATH, "--listen", "unix:/tmp/x", "--speed", "1e7"},
         "dravik-sim: --speed needs a number above 0 and at most 1000000"},
        {{DRAVIK_GUARD_PATH, "--link", "-1"}, "dravik-guard: --link needs a whole number from 0 to 1048576"},
    };
    for (const Mistake& m : mistakes) {
        const auto result = ChildProcess::Run(m.argv, kNoDisplay);
        EXPECT_EQ(result.exitCode, 2) << m.message;
        EXPECT_EQ(result.err.rfind(m.message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

// What bash offers at the end of a command line, through the completion
// the package installs.
std::vector<std::string> Completions(const std::string& program, const std::vector<std::string>& words,
                                     const std::string& folder = "/") {
    // Each word is wrapped in single quotes so spaces and glob characters reach COMP_WORDS as they
    // are.
    std::string line;
    for (const std::string& word : words) line += " '" + word + "'";
    // Completion functions are named _ plus the program name with dashes turned to underscores;
    // any other program falls back to _dravik.
    const std::string function = "_" + std::string(program == "dravik-cli" ? "dravik_cli" : program == "dravik-sim" ? "dravik_sim" : "dravik");
    // COMP_WORDS holds the program and the words, and COMP_CWORD = words.size() points at the last
    // word, the one being completed; COMPREPLY is then printed one entry per line.
    const std::string script = "cd '" + folder + "' && source '" DRAVIK_COMPLETION_DIR "/" + program + "' && COMP_WORDS=(" +
                               program + line + ") && COMP_CWORD=" + std::to_string(words.size()) + " && " + function +
                               "; printf '%s\\n' \"${COMPREPLY[@]}\"";
    const auto result = ChildProcess::Run({"/bin/bash", "-c", script});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> offered;
    std::istringstream out(result.out);
    for (std::string word; std::getline(out, word);)
        if (!word.empty()) offered.push_back(word);
    // Sorted so callers can compare with sorted lists and use binary_search.
    std::sort(offered.begin(), offered.end());
    return offered;
}

using Words = std::vector<std::string>;

// The completion comes from the same tables as --help: every command, every
// option of each, and the values an option knows.
TEST(CommandLine, BashCompletionFollowsTheOptionTables) {
    // A prefix offers every command that starts with it.
    EXPECT_EQ(Completions("dravik-cli", {"r"}), (Words{"recover", "run"}));
    EXPECT_EQ(Completions("dravik-cli", {"i"}), (Words{"info", "ir"}));
    for (const CommandTable& command : ProgramOptions::CliCommands()) {
        const auto offered = Completions("dravik-cli", {ProgramOptions::CommandName(command), "-"});
        for (const OptionEntry& option : command.options)
            EXPECT_TRUE(std::binary_search(offered.begin(), offered.end(), option.name)) << command.program << " " << option.name;
        EXPECT_TRUE(std::binary_search(offered.begin(), offered.end(), "--help")) << command.program;
    }
    EXPECT_EQ(Completions("dravik-cli", {"run", "--type", "Li"}), (Words{"Li-ion", "Li-poly"}));
    // A value containing a space comes back with the space escaped.
    EXPECT_EQ(Completions("dravik-cli", {"run", "--type", "Le"}), (Words{"Lead\\ Acid"}));
    EXPECT_EQ(Completions("dravik-cli", {"probe", "--device", "s"}), (Words{"sim"}));
    EXPECT_EQ(Completions("dravik-sim", {"--listen", ""}), (Words{"unix:"}));
    EXPECT_EQ(Completions("dravik-cli", {"chart", "--x", ""}), (Words{"ah", "time", "wh"}));
    // --amps takes a free number, so nothing is offered.
    EXPECT_EQ(Completions("dravik-cli", {"run", "--amps", ""}), Words{});

    TempFolder folder;
    for (const char* name : {"a.csv", "b.txt", "c.png", "t.bt1", "-d.bt1"}) WriteFile(folder.File(name), "");
    std::filesystem::create_directory(folder.Path() / "sub");
    const std::string at = folder.Path().string();
    // File values are filtered by extension: export's output offers .csv and .txt, chart's output
    // .png, and input files .bt1, with folders offered in each case.
    EXPECT_EQ(Completions("dravik-cli", {"export", "t.bt1", "-o", ""}, at), (Words{"a.csv", "b.txt", "sub"}));
    EXPECT_EQ(Completions("dravik-cli", {"chart", "t.bt1", "--output", ""}, at), (Words{"c.png", "sub"}));
    EXPECT_EQ(Completions("dravik-cli", {"info", ""}, at), (Words{"-d.bt1", "sub", "t.bt1"}));
    // After --, a leading dash completes file names, not options.
    EXPECT_EQ(Completions("dravik-cli", {"info", "--", "-"}, at), (Words{"-d.bt1"}));
    EXPECT_EQ(Completions("dravik", {""}, at), (Words{"-d.bt1", "sub", "t.bt1"}));
    EXPECT_EQ(Completions("dravik", {"--print", "t"}, at), (Words{"t.bt1"}));
    EXPECT_EQ(Completions("dravik", {"--sim"}, at), (Words{"--sim-battery", "--sim-speed", "--simulate"}));
}

// The running window is matched to its desktop entry: by its window class
// on X11 (StartupWMClass) and by the entry's file name on Wayland.
TEST(WindowIdentity, MatchesTheDesktopEntry) {
    int argc = 1;
    char name[] = "dravik";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform lets the application start without a display.
    QGuiApplication application(argc, argv);
    WindowIdentity::Apply();
    const std::string entry = ReadFile(DRAVIK_DESKTOP_ENTRY);
    const auto at = entry.find("\nStartupWMClass=");
    ASSERT_NE(at, std::string::npos) << entry;
    // 16 is the length of "\nStartupWMClass=", and the class runs to the end of that line.
    const std::string wmClass = entry.substr(at + 16, entry.find('\n', at + 1) - at - 16);
    EXPECT_EQ(QGuiApplication::applicationName().toStdString(), wmClass);
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString() + ".desktop",
              std::filesystem::path(DRAVIK_DESKTOP_ENTRY).filename().string());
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
        // Double prints the shortest text that reads back as the same double; infinity and NaN
        // have no JSON number form and become null.
        json.Double(value);
        EXPECT_EQ(json.Text(), text);
    }
    // Values kept in single precision read as they were typed; a double
    // that no float holds stays a double.
    const std::vector<std::pair<double, std::string>> singles = {
        {static_cast<float>(0.2), "0.2"}, {static_cast<float>(12.8), "12.8"}, {1.35, "1.35"},
        {static_cast<float>(-0.96), "-0.96"}, {1e300, "1e+300"}, {0, "0"}, {1.0 / 0.0, "null"},
    };
    // Single prints the shortest text that reads back as the same float, so float 0.2 prints as
    // 0.2, whereas Double gave float 0.1 all its digits. Values that are not floats, such as 1.35
    // and 1e300, print as doubles.
    for (const auto& [value, text] : singles) {
        JsonWriter json;
        json.Single(value);
        EXPECT_EQ(json.Text(), text);
    }
    JsonWriter ints;
    // -2147483648LL, the smallest 32-bit int, must print without loss.
    ints.BeginArray().Int(20).Int(-2147483648LL).EndArray();
    EXPECT_EQ(ints.Text(), "[20,-2147483648]");
}

}  // namespace
