#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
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
#include "tests/support/GuardianNoteWait.h"
#include "tests/support/ListedRecordings.h"
#include "tests/support/SimServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WaitUntil.h"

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
            << "[Safety]\nWatchdogSeconds=" << kWatchdogSeconds << "\nSystemGuardian=" << GuardSocket() << "\n";
    }

    std::string Socket() const { return folder.File("sim.sock"); }
    // Where the system guardian listens, in the tests that start it.
    std::string GuardSocket() const { return folder.File("guard.sock"); }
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
    bool WaitUntilLogging() const { return WaitForRecordedSamples(2, Env()); }
    std::set<pid_t> Guardians() const {
        const std::vector<pid_t> pids = sim.Guardians();
        return {pids.begin(), pids.end()};
    }
    QJsonObject Probe() const {
        const auto probe = ChildProcess::Run({DRAVIK_CLI_PATH, "probe", "--device", Uri()});
        return QJsonDocument::fromJson(QByteArray::fromStdString(probe.out)).object();
    }
    // Probes until the load is off, by `until`; the last answer either way.
    QJsonObject ProbeUntilOff(Clock::time_point until) const {
        QJsonObject last;
        WaitUntil(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()), [&] {
            last = Probe();
            return last["openStatus"].toInt() == 0 && (last["outputs"].toInt() & P::kLed2) == 0 &&
                   last["amps"].toDouble() < 0.05;
        });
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
    EXPECT_EQ(TakeGuardianNote().rfind("The program stopped answering during a test; it was ended at ", 0), 0u);
}

// The guardian killed and the program 0.3 s later: by then a new guardian
// watches, and it switches the load off.
TEST_F(GuardianWatch, AKilledGuardianIsReplacedBeforeTheProgramGoes) {
    auto run = StartRun();
    ASSERT_TRUE(WaitUntilLogging());
    const std::set<pid_t> first = Guardians();
    ASSERT_EQ(first.size(), 1u);
    ::kill(*first.begin(), SIGKILL);
    std::set<pid_t> replaced;
    WaitUntil(std::chrono::milliseconds(300), [&] {
        for (const pid_t pid : Guardians())
            if (!first.count(pid)) replaced.insert(pid);
        return !replaced.empty();
    }, std::chrono::milliseconds(5));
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
    const std::string note = TakeGuardianNote();
    EXPECT_EQ(note.rfind("The test stopped at " + FormatLocalTime(stop, "%x %X") +
                             " without the Ardan device confirming 0 A, and the program ended at ",
                         0),
              0u)
        << note;
    EXPECT_NE(note.find("; its guardian set the Ardan device to 0 A"), std::string::npos) << note;
}

// The system guardian as the package's service would run, on a socket of
// its own; the programs find it through their settings.
class SystemGuardian : public GuardianWatch {
protected:
    SystemGuardian() : service({DRAVIK_GUARD_PATH, "--system", "--listen", GuardSocket()}) {
        EXPECT_EQ(service.ReadLine(5000), "dravik-guard: the system guardian listens on " + GuardSocket());
    }
    // The service's next log line that holds `text`, within `ms`; empty when none came.
    std::string LogLine(const std::string& text, int ms) {
        const auto until = Clock::now() + std::chrono::milliseconds(ms);
        for (std::string line; Clock::now() < until;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if ((line = service.ReadLine(static_cast<int>(left.count()))).empty()) return {};
            if (line.find(text) != std::string::npos) return line;
        }
        return {};
    }
    // A test running, registered by the program and by its guardian.
    std::unique_ptr<ChildProcess> StartRegisteredRun() {
        auto run = StartRun();
        EXPECT_NE(LogLine("registered " + Uri(), 15000), "");
        EXPECT_NE(LogLine("registered " + Uri(), 5000), "");
        EXPECT_TRUE(WaitUntilLogging());
        return run;
    }

    ChildProcess service;
};

// What kills every process of the user (a kill of them all, the session's
// end) takes the program and its guardian together: the system guardian
// sets the load to 0 A and the outputs off, and leaves its note.
TEST_F(SystemGuardian, TakesOverWhenTheProgramAndItsGuardianGoTogether) {
    auto run = StartRegisteredRun();
    const std::set<pid_t> guardians = Guardians();
    ASSERT_EQ(guardians.size(), 1u);
    ::kill(*guardians.begin(), SIGKILL);
    run->Signal(SIGKILL);
    run->Wait();
    EXPECT_NE(LogLine("lost its program and guardian", 5000), "");
    const QJsonObject off = ProbeUntilOff(Clock::now() + std::chrono::seconds(10));
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt(), 0);  // nothing but 0 A and outputs off
    const std::string note = TakeGuardianNote();
    EXPECT_NE(note.find("the system guardian set it to 0 A and switched its outputs off."), std::string::npos)
        << note;
}

// The program alone killed: its own guardian takes over, with the fan's
// run-on, and the system guardian has nothing to do.
TEST_F(SystemGuardian, LeavesAProgramsDeathToItsGuardian) {
    auto run = StartRegisteredRun();
    run->Signal(SIGKILL);
    run->Wait();
    const QJsonObject off = ProbeUntilOff(Clock::now() + std::chrono::seconds(10));
    EXPECT_LT(off["amps"].toDouble(), 0.05);
    EXPECT_EQ(off["outputs"].toInt(), P::kFan);
    EXPECT_EQ(LogLine("lost its program and guardian", 2000), "");
}

// Started by systemd, the service serves the socket it was passed.
TEST(SystemGuardianActivation, ServesThePassedSocket) {
    TempFolder folder;
    const std::string path = folder.File("guard.sock");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(listener, 3);
        dup2(out[1], STDOUT_FILENO);
        const std::string pid = std::to_string(getpid());
        setenv("LISTEN_PID", pid.c_str(), 1);
        setenv("LISTEN_FDS", "1", 1);
        execl(DRAVIK_GUARD_PATH, DRAVIK_GUARD_PATH, "--system", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(listener);
    ::close(out[1]);
    pollfd ready{out[0], POLLIN, 0};
    char line[256] = {};
    ASSERT_GT(poll(&ready, 1, 5000), 0);
    ASSERT_GT(read(out[0], line, sizeof line - 1), 0);
    EXPECT_EQ(std::string(line), "dravik-guard: the system guardian listens on the socket systemd passed\n");
    const int client = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_GT(send(client, "guard\n", 6, 0), 0);
    char answer[256] = {};
    pollfd reply{client, POLLIN, 0};
    ASSERT_GT(poll(&reply, 1, 5000), 0);
    ASSERT_GT(recv(client, answer, sizeof answer - 1, 0), 0);
    EXPECT_EQ(std::string(answer), "refused: no device=");
    ::close(client);
    ::kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ::close(out[0]);
}

// A user who could not open the analyzer itself cannot have it stopped by
// the system guardian either.
TEST_F(SystemGuardian, RefusesAPeerWithoutAccessToTheAnalyzer) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to be another user";
    // The service's socket within its reach, the analyzer's not.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(Socket().c_str(), 0600), 0);
    int answer[2];
    ASSERT_EQ(pipe(answer), 0);
    const std::string registration = "guard\ndevice=" + Uri() + "\nserial=0\nident=5A A5 3C C3\n";
    const std::string socketPath = GuardSocket();
    const pid_t child = fork();
    if (child == 0) {
        char reply[256] = {};
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
        const int s = socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 ||
            connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            send(s, registration.data(), registration.size(), 0) < 0 || recv(s, reply, sizeof reply - 1, 0) < 0)
            _exit(1);
        _exit(write(answer[1], reply, std::strlen(reply)) > 0 ? 0 : 1);
    }
    ::close(answer[1]);
    char reply[256] = {};
    const ssize_t n = read(answer[0], reply, sizeof reply - 1);
    ::close(answer[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(reply), "refused: uid 65534 may not open " + Socket() + " itself");
    EXPECT_NE(LogLine("(uid 65534): uid 65534 may not open", 2000), "");
}

}  // namespace
