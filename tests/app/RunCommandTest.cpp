#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/support/ChildProcess.h"
#include "tests/support/ListedRecordings.h"
#include "tests/support/FdLines.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Checked.h"

namespace {

// Runs of the whole program against simulated analyzers. The ones against a
// separate dravik-sim run in real time, so they wait for real seconds.
class RunCommand : public ::testing::Test {
protected:
    std::vector<std::string> Env() const {
        return {"XDG_CONFIG_HOME=" + folder.File("config"), "XDG_STATE_HOME=" + folder.File("state")};
    }
    QJsonArray Recordings() const { return ListedRecordings(Env()); }
    std::vector<std::string> Run(std::vector<std::string> extra) const {
        std::vector<std::string> argv = {DRAVIK_CLI_PATH, "run", "--name", "Pack 1", "--type", "NiMH", "--cells", "4",
                                         "--capacity", "2", "--amps", "1", "--cutoff", "3.6", "-o", Out()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    std::string Out() const { return folder.File("out.bt1"); }
    QJsonObject InfoOf(const std::string& path) const {
        const auto info = ChildProcess::Run({DRAVIK_CLI_PATH, "info", path});
        EXPECT_EQ(info.exitCode, 0) << info.err;
        return QJsonDocument::fromJson(QByteArray::fromStdString(info.out)).object()["tests"].toArray()[0].toObject();
    }
    // The keys run 1, 2, 3, ... and only the last sample is at the cutoff.
    static void ExpectFullDischarge(const QJsonObject& test, double cutoff) {
        const QJsonArray samples = test["samples"].toArray();
        ASSERT_GT(samples.size(), 1);
        for (int i = 0; i < samples.size(); ++i) {
            const QJsonArray s = samples[i].toArray();
            ASSERT_EQ(s[0].toInt(), i + 1);
            if (i + 1 < samples.size()) ASSERT_GT(s[1].toDouble(), cutoff) << i;
            else EXPECT_LE(s[1].toDouble(), cutoff);
        }
        const int last = LAST_OF(samples).toArray()[0].toInt();
        EXPECT_DOUBLE_EQ(test["testedAh"].toDouble(), last * test["testAmps"].toDouble() / 3600);
    }

    TempFolder folder;
};

TEST_F(RunCommand, FullDischargeOnVirtualTime) {
    const auto result = ChildProcess::Run(Run({"--simulate", "--virtual-time"}), Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Test Complete\n");
    EXPECT_EQ(result.err, "");  // no progress on a pipe
    const QJsonObject test = InfoOf(Out());
    EXPECT_EQ(test["name"].toString(), "Pack 1");
    ExpectFullDischarge(test, 3.6);
    EXPECT_NEAR(test["testedAh"].toDouble(), 2.0, 0.1);
}

// --progress: one JSON object a second on stderr, stdout as ever.
TEST_F(RunCommand, ProgressAsJsonLines) {
    const auto result = ChildProcess::Run(Run({"--simulate", "--virtual-time", "--progress"}), Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Test Complete\n");
    std::vector<QJsonObject> lines;
    std::istringstream err(result.err);
    for (std::string line; std::getline(err, line);) {
        QJsonParseError error{};
        lines.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(line), &error).object());
        ASSERT_EQ(error.error, QJsonParseError::NoError) << line;
    }
    ASSERT_GT(lines.size(), 100u);
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["elapsed"].toInt(), lines[i - 1]["elapsed"].toInt() + 1) << i;
        EXPECT_EQ(lines[i]["state"].toString(), "running");
    }
    const QJsonObject& last = LAST_OF(lines);
    EXPECT_EQ(last["state"].toString(), "stopped");
    const QJsonObject test = InfoOf(Out());
    EXPECT_NEAR(last["ampHours"].toDouble(), test["testedAh"].toDouble(), 0.01);
    EXPECT_NEAR(last["volts"].toDouble(), 3.6, 0.2);
    EXPECT_NEAR(lines[lines.size() / 2]["amps"].toDouble(), 1.0, 0.05);
}

TEST_F(RunCommand, RefusalsExitWithTheirMessage) {
    auto peak = Run({"--simulate", "--virtual-time"});
    peak[11] = "10.5";
    const auto no = ChildProcess::Run(peak, Env());
    EXPECT_EQ(no.exitCode, 1);
    EXPECT_NE(no.err.find("recommended peak current is 10.0"), std::string::npos);
    EXPECT_NE(no.err.find("[answered No]"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Out()));
    peak.push_back("--yes");
    EXPECT_EQ(ChildProcess::Run(peak, Env()).exitCode, 0);

    const auto gone = ChildProcess::Run(Run({"--device", "unix:" + folder.File("nobody.sock"), "--force"}), Env());
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, "dravik-cli run: Device not found\n");
}

// Virtual time runs every timed rule on a clock that is not the battery's:
// only for the simulated one.
TEST_F(RunCommand, VirtualTimeOnlyWithTheSimulator) {
    const auto result = ChildProcess::Run(Run({"--device", "unix:" + folder.File("sim.sock"), "--virtual-time"}), Env());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("dravik-cli run: --virtual-time only with --simulate\n", 0), 0u) << result.err;
    EXPECT_EQ(Recordings().size(), 0);
}

TEST_F(RunCommand, UsageErrors) {
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "run", "--simulate"}, Env()).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run(Run({"--simulate", "--device", "sim"}), Env()).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run(Run({"--simulate", "--sim-battery", "NiMH,4"}), Env()).exitCode, 2);
}

struct BadNumber {
    const char* name;
    std::size_t at;  // the argument's place in Run()
    const char* value;
    const char* message;
};

class RunNumbers : public RunCommand, public ::testing::WithParamInterface<BadNumber> {};

// Numbers that are no numbers, or out of their range, would command a wrong
// current or start a test that never stops; a name the file cannot hold
// would be cut. Each is a usage error naming the option and its range,
// before the analyzer is opened.
TEST_P(RunNumbers, AreUsageErrorsNamingTheOption) {
    auto argv = Run({"--simulate", "--virtual-time"});
    argv[GetParam().at] = GetParam().value;
    const auto result = ChildProcess::Run(argv, Env());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind(std::string("dravik-cli run: ") + GetParam().message, 0), 0u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Out()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunNumbers,
    ::testing::Values(BadNumber{"AmpsNaN", 11, "nan", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsInfinite", 11, "inf", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsTooBigForAFloat", 11, "1e39", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsZero", 11, "0", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsNegative", 11, "-1", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsBlankPadded", 11, " 1", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"AmpsWithPlus", 11, "+1", "--amps needs a number above 0 and at most 1000"},
                      BadNumber{"CutoffNaN", 13, "nan", "--cutoff needs a number above 0 and at most 1000"},
                      BadNumber{"CutoffNegative", 13, "-5", "--cutoff needs a number above 0 and at most 1000"},
                      BadNumber{"CapacityHex", 9, "0x10", "--capacity needs a number above 0 and at most 10000"},
                      BadNumber{"CapacityZero", 9, "0", "--capacity needs a number above 0 and at most 10000"},
                      BadNumber{"CellsZero", 7, "0", "--cells needs a whole number from 1 to 99"},
                      BadNumber{"CellsHuge", 7, "1e20", "--cells needs a whole number from 1 to 99"},
                      BadNumber{"CellsBeyondAnyType", 7, "99999999999999999999", "--cells needs a whole number from 1 to 99"},
                      BadNumber{"CellsNaN", 7, "nan", "--cells needs a whole number from 1 to 99"},
                      BadNumber{"NameEmpty", 3, "", "--name needs 1 to 1023 bytes"},
                      BadNumber{"TypeUnknown", 5, "Mercury", "--type must be a battery type"}),
    [](const auto& info) { return std::string(info.param.name); });

// A time lapse on the simulated battery: the program's clock runs as fast as
// the battery's, so the tested capacity is the battery's.
TEST_F(RunCommand, ATimeLapseMeasuresTheSimulatedCapacity) {
    auto argv = Run({"--simulate", "--sim-speed", "300", "--sim-battery", "NiMH,4,0.05"});
    argv[9] = "0.05";  // capacity
    argv[11] = "0.25";  // amps
    const auto result = ChildProcess::Run(argv, Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Test Complete\n");
    const QJsonObject test = InfoOf(Out());
    EXPECT_NEAR(test["testedAh"].toDouble(), 0.05, 0.05 * 0.05);
    ExpectFullDischarge(test, 3.6);

    // Only the simulated analyzer is sped up, and not twice.
    EXPECT_EQ(ChildProcess::Run(Run({"--device", "unix:/nowhere", "--sim-speed", "300"}), Env()).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run(Run({"--simulate", "--virtual-time", "--sim-speed", "300"}), Env()).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run(Run({"--simulate", "--sim-speed", "0"}), Env()).exitCode, 2);
}

// A progress reader that stops reading (a 4 KiB pipe nobody empties) holds
// neither the tick nor the test: it runs to its cutoff and is saved.
TEST_F(RunCommand, AnUnreadStandardErrorHoldsNothing) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    fcntl(err[1], F_SETPIPE_SZ, 4096);
    auto argv = Run({"--simulate", "--sim-speed", "300", "--progress", "--sim-battery", "NiMH,4,0.05"});
    argv[9] = "0.05";   // capacity
    argv[11] = "0.25";  // amps
    ChildProcess run(argv, Env(), err[1]);
    ::close(err[1]);
    ASSERT_TRUE(run.Ended(60000));
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_EQ(run.ReadLine(), "Test Complete");
    ExpectFullDischarge(InfoOf(Out()), 3.6);
    ::close(err[0]);
}

TEST_F(RunCommand, AnOutputFolderThatCannotBeWrittenStartsNothing) {
    auto argv = Run({"--simulate", "--virtual-time"});
    argv[15] = folder.File("missing/out.bt1");
    const auto result = ChildProcess::Run(argv, Env());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "dravik-cli: " + argv[15] + ": the folder cannot be written; nothing was started.\n");
    EXPECT_EQ(Recordings().size(), 0);
}

// The tests of an earlier file are not replaced unasked: an existing -o is
// refused before anything is switched on, unless --force.
TEST_F(RunCommand, AnExistingOutputFileNeedsForce) {
    WriteFile(Out(), "earlier tests");
    auto argv = Run({"--simulate", "--virtual-time"});
    argv[5] = "nimh";  // a type in any case
    const auto refused = ChildProcess::Run(argv, Env());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "dravik-cli: " + Out() + " exists: choose another name or add --force\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadFile(Out()), "earlier tests");
    EXPECT_EQ(Recordings().size(), 0);
    argv.push_back("--force");
    const auto forced = ChildProcess::Run(argv, Env());
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(InfoOf(Out())["profile"].toObject()["type"].toInt(), 2);
}

// A final save that fails loses nothing: the recording stays, and the
// message says how to get the test back.
TEST_F(RunCommand, AFailedFinalSaveKeepsTheRecording) {
    std::filesystem::create_directory(folder.Path() / "out");
    auto argv = Run({"--simulate", "--virtual-time", "--sim-battery", "NiMH,4,1000"});
    argv[15] = folder.File("out/test.bt1");
    ChildProcess run(argv, Env());
    ASSERT_TRUE(WaitForRecordedSamples(101, Env()));
    std::filesystem::remove_all(folder.Path() / "out");  // the folder gone, as an unplugged drive
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 1);
    const QJsonArray recordings = Recordings();
    ASSERT_EQ(recordings.size(), 1);
    const QJsonObject recording = recordings[0].toObject();
    EXPECT_EQ(recording["name"].toString(), "Pack 1");
    EXPECT_FALSE(recording["alive"].toBool());
    EXPECT_GT(recording["samples"].toInt(), 100);
    const std::string id = recording["id"].toString().toStdString();
    // Never over another file.
    WriteFile(folder.File("taken.bt1"), "other tests");
    const auto refused = ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", folder.File("taken.bt1")}, Env());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "dravik-cli: " + folder.File("taken.bt1") +
                               " already exists; name a new file (nothing was written)\n");
    EXPECT_EQ(ReadFile(folder.File("taken.bt1")), "other tests");
    EXPECT_EQ(Recordings().size(), 1);
    const auto recovered = ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", folder.File("back.bt1")}, Env());
    ASSERT_EQ(recovered.exitCode, 0) << recovered.err;
    EXPECT_EQ(InfoOf(folder.File("back.bt1"))["samples"].toArray().size(), recording["samples"].toInt());
    EXPECT_EQ(Recordings().size(), 0);
    const auto unknown = ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", folder.File("again.bt1")}, Env());
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "dravik-cli recover: there is no recording " + id + "\n");
}

// Killed mid-test, the run leaves its recording: nothing older than the last
// second is lost.
TEST_F(RunCommand, AKilledRunIsRecoveredUpToItsLastSecond) {
    const std::string socket = folder.File("sim.sock");
    SimServerProcess sim({"--listen", "unix:" + socket, "--battery", "NiMH,4,20"});
    ChildProcess run(Run({"--device", "unix:" + socket}), Env());
    ASSERT_TRUE(WaitForRecordedSamples(3, Env()));
    // A live test is listed, and not given away.
    const QJsonArray live = Recordings();
    ASSERT_EQ(live.size(), 1);
    EXPECT_TRUE(live[0].toObject()["alive"].toBool());
    const std::string id = live[0].toObject()["id"].toString().toStdString();
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", Out()}, Env()).exitCode, 1);

    run.Signal(SIGKILL);
    const double killed =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    run.Wait();
    const QJsonObject recording = Recordings()[0].toObject();
    EXPECT_FALSE(recording["alive"].toBool());
    ASSERT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", Out()}, Env()).exitCode, 0);
    const QJsonObject test = InfoOf(Out());
    const QJsonArray samples = test["samples"].toArray();
    ASSERT_GE(samples.size(), 3);
    // Sample k is logged k - 0.5 s after the settling delay; the start time
    // is stored in whole seconds.
    const double testSeconds = killed - test["startTime"].toDouble() - 5.0;
    EXPECT_LT(testSeconds - LAST_OF(samples).toArray()[0].toDouble(), 2.0);
    EXPECT_EQ(samples.size(), LAST_OF(samples).toArray()[0].toInt());
}

TEST_F(RunCommand, OverTheSocketToItsCutoff) {
    const std::string socket = folder.File("sim.sock");
    SimServerProcess sim({"--listen", "unix:" + socket, "--battery", "NiMH,4,1", "--speed", "150"});
    auto argv = Run({"--device", "unix:" + socket});
    argv[9] = "1";   // capacity
    argv[11] = "2";  // amps
    const auto result = ChildProcess::Run(argv, Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "Test Complete\n");
    ExpectFullDischarge(InfoOf(Out()), 3.6);
    EXPECT_EQ(Recordings().size(), 0);  // saved: its recording is gone
}

TEST_F(RunCommand, KillingTheSimulatorStopsTheTestAndKeepsItsSamples) {
    const std::string socket = folder.File("sim.sock");
    SimServerProcess sim({"--listen", "unix:" + socket, "--battery", "NiMH,4,20"});
    ChildProcess run(Run({"--device", "unix:" + socket}), Env());
    ASSERT_TRUE(WaitForRecordedSamples(1, Env()));  // after two seconds of polls and five of settling
    sim.Process().Signal(SIGKILL);
    sim.Process().Wait();
    EXPECT_EQ(run.Wait(), 1);
    const QJsonArray samples = InfoOf(Out())["samples"].toArray();
    ASSERT_GE(samples.size(), 1);
    for (int i = 0; i < samples.size(); ++i) EXPECT_EQ(samples[i].toArray()[0].toInt(), i + 1);
}

// Lost during the polls before Start: said as such, nothing started.
TEST_F(RunCommand, AnAnalyzerLostBeforeStartIsSaidAsSuch) {
    const std::string socket = folder.File("sim.sock");
    SimServerProcess sim({"--listen", "unix:" + socket, "--battery", "NiMH,4,20", "--faults", "unplug=4"});
    const auto result = ChildProcess::Run(Run({"--device", "unix:" + socket}), Env());
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("dravik-cli run: the Ardan device stopped answering before the test started; nothing "
                              "was switched on.\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("no Test Name"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(Out()));
    EXPECT_EQ(Recordings().size(), 0);
}

// On a time lapse, which paces the ticks on the steady clock as real time
// does, only faster.
TEST_F(RunCommand, InterruptStopsAndSaves) {
    ChildProcess run(Run({"--simulate", "--sim-speed", "50"}), Env());
    ASSERT_TRUE(WaitForRecordedSamples(1, Env()));
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 0);
    EXPECT_GE(InfoOf(Out())["samples"].toArray().size(), 1);
}

// The test's own, and long, parameters print as their name.
template <typename Case>
void PrintCaseName(const Case& c, std::ostream* os) {
    *os << c.name;
}

struct Ending {
    const char* name;
    std::vector<std::string> args;  // beyond the test's own and --progress
    std::vector<std::string> simulator;  // a dravik-sim to run on, when given
    int signal;                          // sent once the test runs; 0: none
    const char* preferences;             // [Prefs] lines, when given
    int exitCode;
    const char* reason;
};

void PrintTo(const Ending& e, std::ostream* os) { PrintCaseName(e, os); }

class RunEnding : public RunCommand, public ::testing::WithParamInterface<Ending> {};

// The exit status says how the test ended, and the last progress object why
// and where it was saved.
TEST_P(RunEnding, ExitStatusAndTheLastProgressObject) {
    const Ending& e = GetParam();
    if (e.preferences) {
        std::filesystem::create_directories(folder.Path() / "config" / "Fennmoor");
        WriteFile(folder.File("config/Fennmoor/Fennmoor - Ardan.conf"), std::string("[Prefs]\n") + e.preferences);
    }
    std::unique_ptr<SimServerProcess> sim;
    std::vector<std::string> extra = e.args;
    extra.push_back("--progress");
    if (!e.simulator.empty()) {
        std::vector<std::string> simArgs = {"--listen", "unix:" + folder.File("sim.sock")};
        simArgs.insert(simArgs.end(), e.simulator.begin(), e.simulator.end());
        sim = std::make_unique<SimServerProcess>(simArgs);
        extra.insert(extra.end(), {"--device", "unix:" + folder.File("sim.sock")});
    }
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    ChildProcess run(Run(extra), Env(), err[1]);
    ::close(err[1]);
    FdLines lines(err[0]);
    std::string line;
    if (e.signal != 0) {
        while ((line = lines.Next()).find("\"state\":\"running\"") == std::string::npos)
            ASSERT_FALSE(lines.Ended()) << "no running test to stop";
        run.Signal(e.signal);
    }
    std::string last;
    while (!lines.Ended())
        if (!(line = lines.Next()).empty() && line[0] == '{') last = line;
    EXPECT_EQ(run.Wait(), e.exitCode);
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
    EXPECT_EQ(object["state"].toString(), "stopped") << last;
    EXPECT_EQ(object["reason"].toString(), e.reason) << last;
    EXPECT_EQ(object["file"].toString().toStdString(), Out()) << last;
    EXPECT_EQ(InfoOf(Out())["name"].toString(), "Pack 1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunEnding,
    ::testing::Values(
        Ending{"Cutoff", {"--simulate", "--virtual-time"}, {}, 0, nullptr, 0, "cutoff"},
        Ending{"Interrupt", {"--simulate", "--virtual-time", "--sim-battery", "NiMH,4,1000"}, {}, SIGINT, nullptr, 0,
               "signal"},
        Ending{"Hangup", {"--simulate", "--virtual-time", "--sim-battery", "NiMH,4,1000"}, {}, SIGHUP, nullptr, 1,
               "signal"},
        Ending{"BatteryTemperature", {"--simulate", "--virtual-time"}, {}, 0, "TempLimit=1\nTempLimitC=20\n", 3,
               "temperature"},
        Ending{"AnalyzerLost", {}, {"--battery", "NiMH,4,20", "--faults", "unplug=120"}, 0, nullptr, 1, "lost"}),
    [](const auto& info) { return std::string(info.param.name); });

// A save that fails: exit 1, and the last object has no file.
TEST_F(RunCommand, AFailedSaveEndsWithoutAFile) {
    std::filesystem::create_directory(folder.Path() / "out");
    auto argv = Run({"--simulate", "--virtual-time", "--progress", "--sim-battery", "NiMH,4,1000"});
    argv[15] = folder.File("out/test.bt1");
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    ChildProcess run(argv, Env(), err[1]);
    ::close(err[1]);
    FdLines lines(err[0]);
    while (lines.Next().find("\"state\":\"running\"") == std::string::npos) ASSERT_FALSE(lines.Ended());
    std::filesystem::remove_all(folder.Path() / "out");
    run.Signal(SIGTERM);
    std::string last;
    for (std::string line; !lines.Ended();)
        if (!(line = lines.Next()).empty() && line[0] == '{') last = line;
    EXPECT_EQ(run.Wait(), 1);
    const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(last)).object();
    EXPECT_EQ(object["reason"].toString(), "signal") << last;
    EXPECT_TRUE(object.contains("file") && object["file"].isNull()) << last;
}

}  // namespace
