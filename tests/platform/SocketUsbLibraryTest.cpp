/*
 * Runs AnalyzerDevice over SocketUsbLibrary against a simulated analyzer on a Unix
 * sequenced-packet socket: opening and commanding, reopening, a peer that goes away, a mismatched
 * second identification string, short answers, a peer that takes a single connection, and no peer
 * at all. ServedAnalyzer builds clock, analyzer and server in that order, listens in its
 * constructor and runs the server on its own thread until Stop. Each test takes its own socket
 * path, so the servers of different tests never share one.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <sstream>
#include <stdexcept>
#include <thread>

#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/SocketUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"
#include "platform/usb/SimulatorServer.h"

namespace P = DeviceProtocol;

namespace {

// The process id keeps concurrent runs of the binary apart and the tag keeps tests apart; pid 4242
// with tag "open" gives /tmp/dravik-test-4242-open.sock.
std::string SocketPath(const char* tag) {
    return "/tmp/dravik-test-" + std::to_string(getpid()) + "-" + tag + ".sock";
}

// A simulated analyzer served on a socket from a thread of its own.
class ServedAnalyzer {
public:
    // Members are built in declaration order, so the clock exists before the analyzer uses it and
    // the analyzer before the server; a failed Listen throws before any thread starts, so there is
    // nothing to join.
    ServedAnalyzer(const std::string& path, SimulatedAnalyzer::Options options)
        : analyzer(clock, std::move(options)), server(analyzer, path) {
        std::string error;
        if (!server.Listen(error)) throw std::runtime_error(error);
        thread = std::thread([this] { server.Run(); });
    }
    ~ServedAnalyzer() { Stop(); }
    // Stop may run more than once: after the first join the thread is no longer joinable, so a
    // later call only stops the server again.
    void Stop() {
        server.Stop();
        if (thread.joinable()) thread.join();
    }

    SteadyClock clock;
    SimulatedAnalyzer analyzer;
    SimulatorServer server;
    std::thread thread;
};

std::int32_t OpenStatus(AnalyzerDevice& device) {
    // Starts at -1 so that a status that was never written reads as neither success (0) nor no
    // device (1).
    std::int32_t status = -1;
    device.GetOpenStatus(&status);
    return status;
}

// Closing and opening a second device through the same library reconnects to the same analyzer,
// whose outputs carry over.
TEST(SocketTransport, OpensCommandsAndReconnects) {
    const std::string path = SocketPath("open");
    ServedAnalyzer served(path, {});
    SteadyClock clock;
    SocketUsbLibrary usb(path);
    {
        AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
        ASSERT_EQ(OpenStatus(device), 0);
        EXPECT_TRUE(device.IsDaCurrentMode());
        ASSERT_TRUE(device.SetOutputs(P::kLed1));
        ASSERT_TRUE(device.SetCurrentDac(123));
        ASSERT_TRUE(device.ReadStatus());
        EXPECT_EQ(device.GetOutputBits(), P::kLed1);
        EXPECT_EQ(device.GetDacEcho(), 123);
        device.Close();
    }
    AnalyzerDevice again(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    ASSERT_EQ(OpenStatus(again), 0);
    EXPECT_EQ(again.GetOutputBits(), P::kLed1);  // the analyzer keeps its outputs
    again.Close();
}

TEST(SocketTransport, ClosedPeerIsARemovedDevice) {
    const std::string path = SocketPath("closed");
    auto served = std::make_unique<ServedAnalyzer>(path, SimulatedAnalyzer::Options{});
    SteadyClock clock;
    SocketUsbLibrary usb(path);
    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    ASSERT_EQ(OpenStatus(device), 0);
    // Destroying the served analyzer stops the server and joins its thread, so the device's next
    // reads and writes meet a closed peer.
    served.reset();
    std::ostringstream quiet;
    // Diagnostics from the failing calls go into a string stream and stay out of the test output.
    device.SetDiagnosticStream(quiet);
    EXPECT_FALSE(device.ReadStatus());
    EXPECT_FALSE(device.SetOutputs(P::kFan));
    device.Close();
    AnalyzerDevice gone(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    // A fresh open after the peer is gone reports 1, the same status as when nobody ever served
    // the path.
    EXPECT_EQ(OpenStatus(gone), 1);
}

TEST(SocketTransport, SecondIdentificationStringMustMatch) {
    const std::string path = SocketPath("id");
    SimulatedAnalyzer::Options options;
    // A second identification string other than the one the device expects must make the open
    // report 1, not 0.
    options.secondId = "4.09";
    ServedAnalyzer served(path, options);
    SteadyClock clock;
    SocketUsbLibrary usb(path);
    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    EXPECT_EQ(OpenStatus(device), 1);
}

TEST(SocketTransport, WrongLengthAnswersFailTheRead) {
    const std::string path = SocketPath("short");
    SimulatedAnalyzer::Options options;
    // Every second answer comes back short, and the device must count that read as failed and
    // recover on the next.
    options.faults.shortEvery = 2;
    ServedAnalyzer served(path, options);
    SteadyClock clock;
    SocketUsbLibrary usb(path);
    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    ASSERT_EQ(OpenStatus(device), 0);
    std::ostringstream quiet;
    device.SetDiagnosticStream(quiet);
    EXPECT_FALSE(device.ReadStatus());  // the second read answers 47 bytes
    EXPECT_TRUE(device.ReadStatus());
}

// A peer that takes exactly one connection: enumeration and the session
// must share it.
TEST(SocketTransport, OnePeerConnectionServesEnumerationAndSession) {
    const std::string path = SocketPath("one");
    // A hand-built peer stands in for SimulatorServer so that it can take exactly one connection.
    const int listener = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // Removes a socket file a previous run may have left, which would make bind fail.
    unlink(path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of one, and the listener is closed right after the first accept, so enumeration
    // and the session cannot each open a connection of their own.
    ASSERT_EQ(listen(listener, 1), 0);
    SteadyClock peerClock;
    SimulatedAnalyzer analyzer(peerClock, {});
    std::thread peer([&] {
        const int client = accept(listener, nullptr, nullptr);
        close(listener);
        unlink(path.c_str());
        // The identity goes out as one packet holding the product and version strings separated by
        // a null byte.
        const std::string identity = std::string("FNM Ardan") + '\0' + "4.10";
        send(client, identity.data(), identity.size(), MSG_NOSIGNAL);
        analyzer.Attach();
        std::uint8_t message[64];
        for (;;) {
            const ssize_t n = recv(client, message, sizeof message, 0);
            // A receive error ends the peer; a packet with content is a command handed to the
            // analyzer.
            if (n < 0) break;
            if (n > 0) {
                analyzer.Write(message, static_cast<std::size_t>(n));
                continue;
            }
            // On a sequenced-packet socket recv returns 0 both for an empty packet and for a
            // closed peer; POLLHUP or POLLRDHUP tells them apart.
            pollfd p{client, POLLIN | POLLRDHUP, 0};
            if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLRDHUP))) break;
            // An empty packet that is not a hang-up is taken as a request for a report, answered
            // with whatever the analyzer reads out.
            std::uint8_t report[48];
            std::size_t size = 0;
            analyzer.Read(report, size);
            send(client, report, size, MSG_NOSIGNAL);
        }
        close(client);
    });
    SteadyClock clock;
    SocketUsbLibrary usb(path);
    {
        AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
        EXPECT_EQ(OpenStatus(device), 0);
        EXPECT_TRUE(device.SetOutputs(P::kLed1));
        device.Close();
    }
    // The peer's loop ends when the device's close hangs up the connection, so the join waits only
    // that long.
    peer.join();
}

TEST(SocketTransport, NoPeerMeansNoDevice) {
    SteadyClock clock;
    // No server ever listened at this path, so enumeration finds nothing and the open reports 1.
    SocketUsbLibrary usb(SocketPath("nobody"));
    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    EXPECT_EQ(OpenStatus(device), 1);
}

}  // namespace
