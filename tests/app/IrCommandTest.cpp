/*
 * Runs `dravik-cli ir` as a child process and checks its JSON result and exit code in four
 * settings: against a separate simulator in real time, stopped by SIGTERM mid-measurement, on the
 * in-process simulator with virtual time, and with bad arguments. The fixture's temporary folder
 * gives each test its own XDG configuration and state directories. The expected internal
 * resistance comes from parsing the same battery text the simulator is given. Each test that
 * starts a simulator afterwards runs `probe` to check that the analyzer was left at 0 A.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include <QJsonDocument>
#include <QJsonObject>

#include "sim/BatteryModel.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

class IrCommand : public ::testing::Test {
protected:
    // Every child gets these, so its configuration and state directories lie inside the test's own
    // folder rather than the user's.
    std::vector<std::string> Env() const {
        return {"XDG_CONFIG_HOME=" + folder.File("config"), "XDG_STATE_HOME=" + folder.File("state")};
    }
    // On a parse error the failure is recorded with the raw text, and the empty object returned
    // makes every later lookup read 0, so the checks that follow fail too instead of crashing.
    static QJsonObject Json(const std::string& text) {
        QJsonParseError error{};
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
        return object;
    }
    // The expectation follows the battery model itself: change the spec string here and in the
    // simulator's arguments together.
    static double ModelOhms(const std::string& battery) {
        BatteryModel model;
        std::string error;
        EXPECT_TRUE(BatteryModel::Parse(battery, model, error)) << error;
        return model.ResistanceOhms();
    }

    TempFolder folder;
};

// Against a separate simulator, in real time: the model's resistance, the
// currents it was measured at, and the analyzer left at 0 A.
TEST_F(IrCommand, MeasuresTheSimulatorsBatteryAndLeavesTheLoadOff) {
    const std::string socket = "unix:" + folder.File("sim.sock");
    SimServerProcess sim({"--listen", socket, "--battery", "Li-ion,1,1"});
    // No --low is given; the check below expects the command to have used about 0.5 A.
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "ir", "--device", socket, "--high", "2"}, Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject r = Json(result.out);
    // Within 10% of the model's resistance, for example 0.1 Ω either way if the model gives 1 Ω.
    EXPECT_NEAR(r["internalResistance"].toDouble(), ModelOhms("Li-ion,1,1"), 0.1 * ModelOhms("Li-ion,1,1"));
    EXPECT_NEAR(r["lowAmps"].toDouble(), 0.5, 0.05);
    EXPECT_NEAR(r["highAmps"].toDouble(), 2.0, 0.05);
    // The higher current pulls the terminal voltage further down through the internal resistance,
    // so the low-current reading must be the higher one.
    EXPECT_GT(r["lowVolts"].toDouble(), r["highVolts"].toDouble());
    const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", socket}, Env());
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(Json(probe.out)["amps"].toDouble(), 0.0);
}

// An end signal while the current is on ends the measurement at 0 A; the
// guardian that watched meanwhile goes once the 0 A is confirmed.
TEST_F(IrCommand, AnEndSignalEndsTheMeasurementAtZero) {
    const std::string socket = "unix:" + folder.File("sim.sock");
    SimServerProcess sim({"--listen", socket, "--battery", "Li-ion,1,1"});
    const std::string errPath = folder.File("ir.err");
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(errFd, 0);
    // Standard error goes to a file so that its whole text can be read after the exit; the child
    // holds its own copy of the descriptor, and the parent closes its copy next.
    ChildProcess ir({DRAVIK_CLI_PATH, "ir", "--device", socket, "--high", "2"}, Env(), errFd);
    ::close(errFd);
    // A guardian shows up in the simulator only once the measurement is under way, so the signal
    // below lands while the current is on.
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(10), [&] { return !sim.Guardians().empty(); }));
    ir.Signal(SIGTERM);
    ASSERT_TRUE(ir.Ended(10000));
    EXPECT_EQ(ir.Wait(), 1);
    // An empty line means no result was printed on standard output.
    EXPECT_EQ(ir.ReadLine(0), "");
    std::ifstream errFile(errPath);
    const std::string err((std::istreambuf_iterator<char>(errFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(err, "dravik-cli ir: The measurement was stopped before it was over.\n");
    // The guardian leaves only after the 0 A is confirmed, so this wait comes before the probe.
    EXPECT_TRUE(WaitUntil(std::chrono::seconds(10), [&] { return sim.Guardians().empty(); }));
    const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", socket}, Env());
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(Json(probe.out)["amps"].toDouble(), 0.0);
}

// The in-process simulator on virtual time, another chemistry, the low current given.
TEST_F(IrCommand, SimulatedOnVirtualTime) {
    // No socket and no separate simulator: --simulate runs the analyzer model in the same process,
    // and virtual time keeps the run short.
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "ir", "--simulate", "--virtual-time", "--sim-battery",
                                           "Alkaline,4,2", "--low", "0.2", "--high", "1"},
                                          Env());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject r = Json(result.out);
    EXPECT_NEAR(r["internalResistance"].toDouble(), ModelOhms("Alkaline,4,2"), 0.1 * ModelOhms("Alkaline,4,2"));
    EXPECT_NEAR(r["lowAmps"].toDouble(), 0.2, 0.05);
}

// Usage mistakes end with 2 before anything is opened; a refusal with 1.
TEST_F(IrCommand, UsageErrorsAndRefusals) {
    // Each case is the arguments after `ir` and its expected exit code. A missing socket gives 2
    // together with --virtual-time, which is rejected before any connection, but 1 on its own,
    // once the open fails. A current of 45 A parses but is refused.
    const std::vector<std::pair<std::vector<std::string>, int>> cases = {
        {{"--simulate"}, 2},
        {{"--simulate", "--high", "0"}, 2},
        {{"--simulate", "--high", "nan"}, 2},
        {{"--simulate", "--high", "2", "--low", "2"}, 2},
        {{"--simulate", "--high", "2", "--low", "-1"}, 2},
        {{"--high", "2"}, 2},
        {{"--simulate", "--device", "sim", "--high", "2"}, 2},
        {{"--device", "unix:" + folder.File("none"), "--virtual-time", "--high", "2"}, 2},
        {{"--device", "bogus:x", "--high", "2"}, 2},
        {{"pack.bt1", "--simulate", "--high", "2"}, 2},
        {{"--simulate", "--virtual-time", "--high", "45"}, 1},
        {{"--device", "unix:" + folder.File("none"), "--high", "2"}, 1},
    };
    for (const auto& [extra, code] : cases) {
        std::vector<std::string> argv = {DRAVIK_CLI_PATH, "ir"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        const auto result = ChildProcess::Run(argv, Env());
        // Whatever the code, nothing may reach standard output and a reason must reach standard
        // error.
        EXPECT_EQ(result.exitCode, code) << extra.back() << ": " << result.err;
        EXPECT_EQ(result.out, "") << extra.back();
        EXPECT_NE(result.err, "") << extra.back();
    }
}

}  // namespace
