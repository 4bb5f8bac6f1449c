/*
 * Runs the dravik-cli binary as a child process and checks its exit code, its JSON on stdout and
 * its messages on stderr. The device is the in-process simulator ("sim"), a separate dravik-sim
 * listening on a Unix socket, or nothing at all. The socket tests start a SimServerProcess with
 * listen, battery and fault options before the CLI runs, and keep it alive in scope for the whole
 * call. Settings cases point XDG_CONFIG_HOME at a TempFolder holding the conf file. Exit code 2
 * marks usage errors, and 1 marks a failed open or read.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// A parse failure is a non-fatal expectation that prints the raw text. The test then carries on
// with the empty object that QJsonDocument::object() returns for a document that is not an object.
QJsonObject ParseObject(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}

std::string SocketPath(const char* tag) {
    // The pid keeps test binaries that run at once from sharing a socket, and the tag keeps the
    // tests of one process apart. For example, pid 4242 with tag "ok" gives
    // /tmp/dravik-cli-test-4242-ok.sock.
    return "/tmp/dravik-cli-test-" + std::to_string(getpid()) + "-" + tag + ".sock";
}

TEST(ProbeCommand, InProcessSimulatorPrintsTheContract) {
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "sim"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject o = ParseObject(result.out);
    EXPECT_EQ(o["openStatus"].toInt(), 0);
    const QStringList keys = o.keys();
    for (const char* key : {"versionMajor", "versionMinor", "moduleVersion", "deviceSerial", "calibSerial",
                            "calibDate", "daCurrentMode", "range", "volts", "amps", "internalTempC",
                            "probeCount", "outputs"})
        EXPECT_TRUE(keys.contains(key)) << key;
    // The exact text checks both the simulator's calibration date and how the CLI formats it.
    EXPECT_EQ(o["calibDate"].toString(), "17-Mar-2019 14:07 GMT");
    // An idle analyzer decodes a small negative current; shown as the
    // readout panel shows it, with the decoded value beside it.
    EXPECT_EQ(o["amps"].toDouble(), 0.0);
    EXPECT_LT(o["rawAmps"].toDouble(), 0.0);
    EXPECT_TRUE(o["daCurrentMode"].toBool());
    EXPECT_EQ(o["range"].toInt(), 2);
    EXPECT_NEAR(o["volts"].toDouble(), 12.8, 0.1);
}

TEST(ProbeCommand, OverTheSocketFromDravikSim) {
    const std::string path = SocketPath("ok");
    SimServerProcess sim({"--listen", "unix:" + path, "--battery", "NiMH,4,2", "--legacy"});
    // Waiting for the simulator's first line to mention "listening" makes sure the socket exists
    // before the CLI tries to connect.
    ASSERT_NE(sim.FirstLine().find("listening"), std::string::npos);
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "unix:" + path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject o = ParseObject(result.out);
    EXPECT_EQ(o["openStatus"].toInt(), 0);
    EXPECT_FALSE(o["daCurrentMode"].toBool());
    EXPECT_EQ(o["range"].toInt(), 1);  // four fresh NiMH cells, 5.7 V
}

TEST(ProbeCommand, WrongSecondIdentificationStringIsNotFound) {
    const std::string path = SocketPath("id");
    // The simulator is given a different second identification string, so the CLI reports the
    // device as not found. The JSON then holds openStatus 1 and no other key.
    SimServerProcess sim({"--listen", "unix:" + path, "--second-id", "4.09"});
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "unix:" + path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ParseObject(result.out), QJsonObject({{"openStatus", 1}}));
}

// A failed open or read prints the JSON alone on stdout; stderr says what went wrong.
TEST(ProbeCommand, FailuresAreNamedOnStderrOnly) {
    const struct {
        const char* faults;
        int openStatus;
        const char* diagnostic;
    } cases[] = {
        {"checksum=1", 8, "status report checksum mismatch"},
        {"short=1", 8, "short read"},
        {"stale=1", 0, "stale"},  // the first report is fresh, the open succeeds
    };
    for (const auto& c : cases) {
        const std::string path = SocketPath("fault");
        // The simulator lives for one iteration only, so each case reuses the socket path with a
        // fresh simulator that has just its own fault.
        SimServerProcess sim({"--listen", "unix:" + path, "--faults", c.faults});
        const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "unix:" + path});
        EXPECT_EQ(result.exitCode, 1) << c.faults;
        EXPECT_TRUE(result.out.ends_with("}\n")) << result.out;
        // The first newline being the last byte proves that stdout is one JSON line and that no
        // diagnostic leaked into it.
        EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
        // The stale case shows that exit 1 can come with openStatus 0, because the failing read
        // comes after a successful open.
        EXPECT_EQ(ParseObject(result.out)["openStatus"].toInt(), c.openStatus) << c.faults;
        EXPECT_NE(result.err.find(c.diagnostic), std::string::npos) << c.faults << ": " << result.err;
    }
}

// Identification bytes the firmware does not know get no valid reply.
TEST(ProbeCommand, IdentificationBytesComeFromTheSettings) {
    const std::string path = SocketPath("ident");
    SimServerProcess sim({"--listen", "unix:" + path});
    TempFolder config;
    std::filesystem::create_directories(config.Path() / "Fennmoor");
    // IdentBytes in the [Device] group replaces the identification bytes that probe sends. The
    // simulator gives no valid reply to these, so the open fails with status 8, the same status as
    // the checksum and short-read faults.
    std::ofstream(config.Path() / "Fennmoor" / "Fennmoor - Ardan.conf") << "[Device]\nIdentBytes=01 02 03 04\n";
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "unix:" + path},
                                          {"XDG_CONFIG_HOME=" + config.Path().string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "{\"openStatus\":8}\n");
}

// monitor opens the analyzer with the same identification bytes as probe.
TEST(MonitorCommand, IdentificationBytesComeFromTheSettings) {
    const std::string path = SocketPath("mident");
    SimServerProcess sim({"--listen", "unix:" + path});
    TempFolder config;
    std::filesystem::create_directories(config.Path() / "Fennmoor");
    std::ofstream(config.Path() / "Fennmoor" / "Fennmoor - Ardan.conf") << "[Device]\nIdentBytes=01 02 03 04\n";
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "monitor", "--device", "unix:" + path, "--seconds", "1"},
                                          {"XDG_CONFIG_HOME=" + config.Path().string()});
    EXPECT_EQ(result.exitCode, 1);
    // Unlike probe, monitor prints nothing on stdout when the open fails and names the status only
    // on stderr.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("open status 8"), std::string::npos) << result.err;
}

// An analyzer that stops answering: the seconds asked for are kept to, a
// line without a fresh reading says so, and the polls that failed make it
// exit 1.
TEST(MonitorCommand, RunsByTheClockAndMarksStaleReadings) {
    const std::string path = SocketPath("mstale");
    // With this fault the simulator stops answering partway through the run.
    SimServerProcess sim({"--listen", "unix:" + path, "--faults", "noanswer=8"});
    const auto started = std::chrono::steady_clock::now();
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "monitor", "--device", "unix:" + path, "--seconds", "3"});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_LT(seconds, 6.0);  // each unanswered poll waits a timeout: 30 of them took 25 s
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // Three seconds give exactly three lines. The first is fresh, and the line for second 3 starts
    // with "  3s " and ends with the stale marker.
    ASSERT_EQ(lines.size(), 3u) << result.out;
    EXPECT_EQ(lines[0].find("(no fresh reading)"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[2].rfind("  3s ", 0), 0u) << lines[2];
    EXPECT_TRUE(lines[2].ends_with("(no fresh reading)")) << lines[2];
    EXPECT_NE(result.err.find("polls got no answer"), std::string::npos) << result.err;

    // The in-process simulator serves as the control here: exit 0, and the word "fresh" appears
    // nowhere.
    const auto healthy = ChildProcess::Run({DRAVIK_CLI_PATH, "monitor", "--device", "sim", "--seconds", "2"});
    EXPECT_EQ(healthy.exitCode, 0) << healthy.err;
    EXPECT_EQ(healthy.out.find("fresh"), std::string::npos) << healthy.out;
}

TEST(ProbeCommand, NoAnalyzerOnUsb) {
    // Without --device the CLI looks on USB. No analyzer is attached in the tests, so openStatus
    // is 1.
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "probe"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(ParseObject(result.out)["openStatus"].toInt(), 1);
}

// Without analyzers on USB the list is empty, and a path that holds none is not found.
TEST(ListCommand, NoAnalyzersOnUsb) {
    const auto list = ChildProcess::Run({DRAVIK_CLI_PATH, "list"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_EQ(list.out, "{\"analyzers\":[]}\n");
    // A well-formed USB path that holds no analyzer gives not found with exit 1, not a usage
    // error.
    const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "usb:9-9.9"});
    EXPECT_EQ(probe.exitCode, 1);
    EXPECT_EQ(probe.out, "{\"openStatus\":1}\n");
    // list takes no arguments, so an extra one is a usage error.
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "list", "extra"}).exitCode, 2);
}

TEST(ProbeCommand, UsageErrors) {
    // Each call here is a usage error with exit 2: a device scheme the CLI refuses, a USB path it
    // refuses, an unknown option, and an unknown command.
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "serial:/dev/x"}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", "usb:4"}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--bogus"}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "frobnicate"}).exitCode, 2);
    // dravik-sim checks its own arguments as well: a listen address it refuses and an unknown
    // fault name each exit 2.
    EXPECT_EQ(ChildProcess::Run({DRAVIK_SIM_PATH, "--listen", "tcp:1"}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_SIM_PATH, "--listen", "unix:/tmp/x", "--faults", "boom=1"}).exitCode, 2);
}

}  // namespace
