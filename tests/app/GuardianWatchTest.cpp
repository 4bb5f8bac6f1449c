#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "data/TextFormat.h"
#include "device/AnalyzerDevice.h"
#include "device/DeviceProtocol.h"
#include "platform/time/SteadyClock.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/GuardianProcess.h"
#include "platform/usb/SocketUsbLibrary.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"

namespace {

namespace P = DeviceProtocol;
using Clock = std::chrono::steady_clock;

constexpr int kWatchdogSeconds = 5;

// A test run by `dravik-cli run` over a separate simulated analyzer, and what
// its guardian does when the program is stopped or killed, in real time.
class GuardianWatch : public ::testing::Test {
protected:
    GuardianWatch() : sim({"--listen", "unix:" + Socket(), "--battery", "Lead Acid,6,7"}) {
        setenv("XDG_STATE_HOME", folder.File("state").c_str(), 1);
        std::filesystem::create_directories(folder.Path() / "config" / "Fennmoor");
        std::ofstream(folder.Path() / "config" / "Fennmoor" / "Fennmoor - Ardan.conf")
            << "[Safety]\nWatchdogSeconds=" << kWatchdogSeconds << "\nSystemGuardian=" << folder.File("none.sock")
            << "\n";
    }

    std::string Socket() const { return folder.File("sim.sock"); }
    std::string Uri() const { return "unix:" + Socket(); }
    std::vector<std::string> Env() const {
        return {"XDG_CONFIG_HOME=" + folder.File("config"), "XDG_STATE_HOME=" + folder.File("state")};
    }
    std::unique_ptr<ChildProcess> StartRun() const {
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{DRAVIK_CLI_PATH, "run", "--device", Uri(), "--name", "Pack", "--type",
                                     "Lead Acid", "--cells", "6", "--capacity", "7", "--amps", "1", "--cutoff",
                                     "10.5", "-o", folder.File("out.bt1")},
            Env());
    }
    // Until the running test has logged samples: its load is on.
    bool WaitUntilLogging() const {
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < until) {
            const auto list = ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, Env());
            const QJsonArray recordings =
                QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).object()["recordings"].toArray();
            if (!recordings.isEmpty() && recordings[0].toObject()["samples"].toInt() >= 2) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return false;
    }
    // The guardians watching this analyzer.
    std::set<pid_t> Guardians() const {
        std::set<pid_t> pids;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream file(entry.path() / "cmdline");
            const std::string command((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (command.find("dravik-guard") != std::string::npos &&
                command.find(std::string("--device") + '\0' + Uri() + '\0') != std::string::npos)
                pids.insert(std::stoi(entry.path().filename().string()));
        }
        return pids;
    }
    QJsonObject Probe() const {
        const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", Uri()});
        return QJsonDocument::fromJson(QByteArray::fromStdString(probe.out)).object();
    }
    // Probes until the load is off, by `until`; the last answer either way.
    QJsonObject ProbeUntilOff(Clock::time_point until) const {
        QJsonObject last;
        while (Clock::now() < until) {
            last = Probe();
            if (last["openStatus"].toInt() == 0 && (last["outputs"].toInt() & P::kLed2) == 0 &&
                last["amps"].toDouble() < 0.05)
                return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return last;
    }

    TempFolder folder;
    SimServerProcess sim;
};

// A program that stops answering mid-test (SIGSTOP here; a hang is the same
// to its guardian) is ended once the watchdog time has passed in silence,
// and its load is at 0 A within two seconds more.
TEST_F(GuardianWatch, AStoppedRunIsEndedAndItsLoadSwitchedOff) {
    auto run = StartRun();
    ASSERT_TRUE(WaitUntilLogging());
    run->Signal(SIGSTOP);
    const auto stopped = Clock::now();
    ASSERT_TRUE(run->Ended((kWatchdogSeconds + 2) * 1000)) << "still there";
    EXPECT_EQ(run->Wait(), 128 + SIGKILL);
    // Not before the watchdog time: the last heartbeat came within half a second of the stop.
    EXPECT_GE(Clock::now() - stopped, std::chrono::milliseconds(kWatchdogSeconds * 1000 - 1000));
    const QJsonObject off = ProbeUntilOff(stopped + std::chrono::seconds(kWatchdogSeconds + 2));
    EXPECT_EQ(off["openStatus"].toInt(), 0);
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt(), P::kFan);  // LEDs off, the usual run-on
    EXPECT_EQ(GuardianNote::Take().rfind("The program stopped answering during a test; it was ended at ", 0), 0u);
}

// The guardian killed and the program 0.3 s later: by then a new guardian
// watches, and it switches the load off.
TEST_F(GuardianWatch, AKilledGuardianIsReplacedBeforeTheProgramGoes) {
    auto run = StartRun();
    ASSERT_TRUE(WaitUntilLogging());
    const std::set<pid_t> first = Guardians();
    ASSERT_EQ(first.size(), 1u);
    ::kill(*first.begin(), SIGKILL);
    const auto killed = Clock::now();
    std::set<pid_t> replaced;
    while (Clock::now() - killed < std::chrono::milliseconds(300) && replaced.empty())
        for (const pid_t pid : Guardians())
            if (!first.count(pid)) replaced.insert(pid);
    EXPECT_EQ(replaced.size(), 1u) << "no new guardian within 0.3 s";
    run->Signal(SIGKILL);
    run->Wait();
    const QJsonObject off = ProbeUntilOff(Clock::now() + std::chrono::seconds(10));
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt() & (P::kLed1 | P::kLed2), 0);
}

// A program that ends after a stop whose 0 A the analyzer never confirmed
// did not die during a test: the note says what happened, and when.
TEST_F(GuardianWatch, TheNoteOfAnUnconfirmedStopSaysSo) {
    {
        SteadyClock clock;
        SocketUsbLibrary usb(Socket());
        AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
        ASSERT_TRUE(device.GetOpenStatus());
        ASSERT_TRUE(device.SetCurrentDac(400));
        device.Close();
    }
    GuardianProcess::Options options;
    options.program = GuardianProcess::ProgramBeside("dravik-guard");
    options.deviceUri = Uri();
    options.runOnSeconds = 0;
    auto guardian = std::make_unique<GuardianProcess>(options);
    std::string why;
    ASSERT_TRUE(guardian->Arm("", 2143, why)) << why;
    const std::int64_t stop = 1700000000;
    guardian->TestStopped(stop);
    guardian.reset();
    const QJsonObject off = ProbeUntilOff(Clock::now() + std::chrono::seconds(10));
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt(), 0);  // no run-on asked for
    const std::string note = GuardianNote::Take();
    EXPECT_EQ(note.rfind("The test stopped at " + FormatLocalTime(stop, "%x %X") +
                             " without the Ardan device confirming 0 A, and the program ended at ",
                         0),
              0u)
        << note;
    EXPECT_NE(note.find("; its guardian set the Ardan device to 0 A"), std::string::npos) << note;
}

}  // namespace
