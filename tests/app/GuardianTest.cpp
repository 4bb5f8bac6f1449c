#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include <QJsonDocument>
#include <QJsonObject>

#include "device/AnalyzerDevice.h"
#include "device/DeviceProtocol.h"
#include "platform/time/SteadyClock.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/GuardianProcess.h"
#include "platform/usb/SocketUsbLibrary.h"
#include "tests/support/Checked.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/GuardianNoteWait.h"
#include "tests/support/ListedRecordings.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace P = DeviceProtocol;

// The guardian against a separate simulated analyzer, in real time: what a
// probe finds the analyzer doing once the program is gone.
class Guardian : public ::testing::Test {
protected:
    Guardian() : sim({"--listen", "unix:" + Socket(), "--battery", "Lead Acid,6,7"}) {
        setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
    }

    std::string Socket() const { return folder.File("sim.sock"); }
    std::string Uri() const { return "unix:" + Socket(); }
    QJsonObject Probe() const {
        const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", Uri()});
        return QJsonDocument::fromJson(QByteArray::fromStdString(probe.out)).object();
    }
    // Waits until a probe gets through and finds the load off; the last
    // probe's answer either way.
    QJsonObject ProbeUntilOff(int seconds) const {
        QJsonObject last;
        WaitUntil(
            std::chrono::seconds(seconds),
            [&] {
                last = Probe();
                return last["openStatus"].toInt() == 0 && (last["outputs"].toInt() & P::kLed2) == 0 &&
                       last["amps"].toDouble() < 0.05;
            },
            std::chrono::milliseconds(100));
        return last;
    }
    // How many files the process holds open.
    static int OpenFiles(pid_t pid) {
        std::error_code ec;
        int open = 0;
        for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
            ++open;
        return open;
    }
    // The analyzer drawing current, as a running test leaves it.
    void Drive(std::uint16_t dac) const {
        SteadyClock clock;
        SocketUsbLibrary usb(Socket());
        AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
        ASSERT_TRUE(device.GetOpenStatus());
        ASSERT_TRUE(device.SetCurrentDac(dac));
        device.SetOutputs(P::kLed1 | P::kLed2 | P::kFan);
        device.Close();
    }
    GuardianProcess::Options Options(int runOn) const {
        GuardianProcess::Options options;
        options.program = GuardianProcess::ProgramBeside("dravik-guard");
        options.deviceUri = Uri();
        options.runOnSeconds = runOn;
        return options;
    }

    TempFolder folder;
    SimServerProcess sim;
};

TEST_F(Guardian, ADisarmedGuardianLeavesTheAnalyzerAlone) {
    Drive(400);
    GuardianProcess guardian(Options(0));
    std::string why;
    ASSERT_TRUE(guardian.Arm("", 0, why)) << why;
    guardian.Disarm();
    EXPECT_FALSE(guardian.Armed());
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(10), [&] { return sim.Guardians().empty(); }));  // it has ended
    const QJsonObject probe = Probe();
    EXPECT_GT(probe["amps"].toDouble(), 1.0);
    EXPECT_TRUE(probe["outputs"].toInt() & P::kLed2);
    EXPECT_EQ(GuardianNote::Take(), "");
}

// The link closing without a disarm is the program dying: the load goes to
// 0 A, the LEDs off, the fan runs on and then goes off too.
TEST_F(Guardian, ALinkClosedWithoutADisarmSwitchesTheLoadOff) {
    Drive(400);
    auto guardian = std::make_unique<GuardianProcess>(Options(2));
    std::string why;
    ASSERT_TRUE(guardian->Arm("", 0, why)) << why;
    guardian.reset();
    const QJsonObject off = ProbeUntilOff(10);
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt(), P::kFan);
    WaitUntil(
        std::chrono::seconds(3),
        [&] {
            const QJsonObject probe = Probe();
            return probe.contains("outputs") && probe["outputs"].toInt() == 0;  // read, and off
        },
        std::chrono::milliseconds(100));
    EXPECT_EQ(Probe()["outputs"].toInt(), 0);
    EXPECT_NE(TakeGuardianNote().find("its guardian set the Ardan device to 0 A"), std::string::npos);
}

// A closed terminal's hangup, Ctrl+C or a shutdown's SIGTERM are meant for
// the program: an armed guardian lets them pass and stays to switch the load
// off once the program has gone.
TEST_F(Guardian, AnArmedGuardianOutlivesTheSignalsOfItsProgram) {
    Drive(400);
    // Left open across the start: the guardian closes it once it has set
    // itself up, and only then are the signals sent.
    const int inherited = ::open("/dev/null", O_RDONLY);
    auto guardian = std::make_unique<GuardianProcess>(Options(0));
    std::string why;
    ASSERT_TRUE(guardian->Arm("", 0, why)) << why;
    ::close(inherited);
    pid_t pid = -1;
    ASSERT_TRUE(WaitUntil(std::chrono::seconds(10), [&] {
        const std::vector<pid_t> guardians = sim.Guardians();
        pid = guardians.size() == 1 ? FIRST_OF(guardians) : -1;
        return pid > 0 && OpenFiles(pid) == 4;  // 0-2 and its link
    }));
    for (const int s : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGPIPE}) ::kill(pid, s);
    guardian.reset();
    const QJsonObject off = ProbeUntilOff(10);
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt() & (P::kLed1 | P::kLed2), 0);
    EXPECT_NE(TakeGuardianNote().find("its guardian set the Ardan device to 0 A"), std::string::npos);
}

TEST_F(Guardian, AKilledRunLeavesTheLoadOffWithinSeconds) {
    ChildProcess run({DRAVIK_CLI_PATH, "run", "--device", Uri(), "--name", "Pack", "--type", "Lead Acid", "--cells",
                      "6", "--capacity", "7", "--amps", "1", "--cutoff", "10.5", "-o", folder.File("out.bt1")},
                     {"XDG_CONFIG_HOME=" + folder.File("config")});
    ASSERT_TRUE(WaitForRecordedSamples(1));  // two seconds of polls, five of settling, a second with the load on
    run.Signal(SIGKILL);
    run.Wait();
    const QJsonObject off = ProbeUntilOff(10);
    EXPECT_EQ(off["openStatus"].toInt(), 0);
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt() & (P::kLed1 | P::kLed2), 0);
    EXPECT_TRUE(off["outputs"].toInt() & P::kFan);  // the usual run-on
}

}  // namespace
