#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/Checked.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ListedRecordings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

struct EndSignal {
    const char* name;
    int number;
    int exitCode;  // 0 for Stop's own signals; the test did not end as asked by the others
};

std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class RunEndSignals : public ::testing::TestWithParam<EndSignal> {};

// A closed terminal, Ctrl+\, a reader gone or a kill stop the test as Ctrl+C
// does: the test is saved and the program ends well, with 0 for SIGTERM
// (Stop's equivalent) and 1 for the others.
TEST_P(RunEndSignals, StopAndSave) {
    TempFolder folder;
    const std::string out = folder.File("out.bt1");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.File("config"),
                                          "XDG_STATE_HOME=" + folder.File("state")};
    ChildProcess run({DRAVIK_CLI_PATH, "run", "--simulate", "--virtual-time", "--name", "Long", "--type", "Lead Acid",
                      "--cells", "6", "--capacity", "200", "--amps", "1", "--cutoff", "10.5", "-o", out},
                     env);
    ASSERT_TRUE(WaitForRecordedSamples(101, env));
    run.Signal(GetParam().number);
    EXPECT_EQ(run.Wait(), GetParam().exitCode);
    const auto info = ChildProcess::Run({DRAVIK_CLI_PATH, "info", out});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    const QJsonArray tests = QJsonDocument::fromJson(QByteArray::fromStdString(info.out)).object()["tests"].toArray();
    ASSERT_EQ(tests.size(), 1);
    EXPECT_GT(tests[0].toObject()["samples"].toArray().size(), 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunEndSignals,
                         ::testing::Values(EndSignal{"Hangup", SIGHUP, 1}, EndSignal{"Quit", SIGQUIT, 1},
                                           EndSignal{"BrokenPipe", SIGPIPE, 1}, EndSignal{"Terminate", SIGTERM, 0},
                                           EndSignal{"TerminalStop", SIGTSTP, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under nohup the test is meant to outlive the terminal: a hangup leaves it
// running, and it still stops and saves when asked to end.
TEST(RunEndSignal, AHangupIgnoredAtStartStaysIgnored) {
    TempFolder folder;
    const std::string out = folder.File("out.bt1");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.File("config"),
                                          "XDG_STATE_HOME=" + folder.File("state")};
    ChildProcess run({"/usr/bin/nohup", DRAVIK_CLI_PATH, "run", "--simulate", "--virtual-time", "--name", "Long",
                      "--type", "Lead Acid", "--cells", "6", "--capacity", "200", "--amps", "1", "--cutoff", "10.5",
                      "-o", out},
                     env);
    ASSERT_TRUE(WaitForRecordedSamples(1, env));
    run.Signal(SIGHUP);
    // Counted once the hangup has had its effect: a test stopped or ended
    // by it records nothing more.
    const int atHangup = ELEMENT_OF(ListedRecordings(env), 0).toObject()["samples"].toInt();
    EXPECT_TRUE(WaitForRecordedSamples(atHangup + 100, env)) << "the test went no further after the hangup";
    const std::string stat = Read("/proc/" + std::to_string(run.Pid()) + "/stat");
    const std::size_t state = stat.rfind(") ");
    ASSERT_NE(state, std::string::npos) << stat;
    EXPECT_NE(stat[state + 2], 'Z') << "ended by the hangup";
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "info", out}).exitCode, 0);
}

class WindowEndSignals : public ::testing::TestWithParam<EndSignal> {};

// The window ends as its close does, without asking, and writes its
// settings and placement.
TEST_P(WindowEndSignals, EndTheWindowAndWriteItsSettings) {
    TempFolder folder;
    ChildProcess window({DRAVIK_GUI_PATH, "--simulate"},
                        {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + folder.File("config"),
                         "XDG_RUNTIME_DIR=" + folder.Path().string(), "XDG_STATE_HOME=" + folder.File("state"),
                         "HOME=" + folder.Path().string()});
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(30), [&] { return window.Catches(GetParam().number); }));
    window.Signal(GetParam().number);
    EXPECT_EQ(window.Wait(), GetParam().exitCode);
    const std::string settings = Read(folder.File("config/Fennmoor/Fennmoor - Ardan.conf"));
    EXPECT_NE(settings.find("[Window]"), std::string::npos) << settings;
    EXPECT_NE(settings.find("LabCalCurrentOffset=0"), std::string::npos) << settings;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowEndSignals,
                         ::testing::Values(EndSignal{"Terminate", SIGTERM, 0}, EndSignal{"Hangup", SIGHUP, 0},
                                           EndSignal{"Interrupt", SIGINT, 0}, EndSignal{"Quit", SIGQUIT, 0},
                                           EndSignal{"TerminalStop", SIGTSTP, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Told to end while it asks about an interrupted test: the window ends, and
// the unanswered question deletes nothing.
TEST(WindowEndSignal, DuringTheRecoveryQuestionKeepsTheRecording) {
    TempFolder folder;
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + folder.File("config"),
                                          "XDG_RUNTIME_DIR=" + folder.Path().string(),
                                          "XDG_STATE_HOME=" + folder.File("state"), "HOME=" + folder.Path().string()};
    ChildProcess killed({DRAVIK_CLI_PATH, "run", "--simulate", "--virtual-time", "--name", "Left", "--type",
                         "Lead Acid", "--cells", "6", "--capacity", "200", "--amps", "1", "--cutoff", "10.5", "-o",
                         folder.File("out.bt1")},
                        env);
    ASSERT_TRUE(WaitForRecordedSamples(1, env));
    killed.Signal(SIGKILL);
    killed.Wait();
    const auto before = ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, env);
    ASSERT_NE(before.out.find("\"name\":\"Left\""), std::string::npos) << before.out;

    ChildProcess window({DRAVIK_GUI_PATH, "--simulate"}, env);
    // Caught from before the question on, and acted on in the question's
    // own loop, the first to run.
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(30), [&] { return window.Catches(SIGTERM); }));
    window.Signal(SIGTERM);
    EXPECT_EQ(window.Wait(), 0);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, env).out, before.out);
}

}  // namespace
