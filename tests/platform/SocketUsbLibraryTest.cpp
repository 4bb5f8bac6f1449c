#include <gtest/gtest.h>

#include <unistd.h>

#include <sstream>
#include <stdexcept>
#include <thread>

#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/SocketUsbLibrary.h"
#include "platform/SteadyClock.h"
#include "sim/SimulatedAnalyzer.h"
#include "sim/SimulatorServer.h"

namespace P = DeviceProtocol;

namespace {

std::string SocketPath(const char* tag) {
    return "/tmp/dravik-test-" + std::to_string(getpid()) + "-" + tag + ".sock";
}

// A simulated analyzer served on a socket from a thread of its own.
class ServedAnalyzer {
public:
    ServedAnalyzer(const std::string& path, SimulatedAnalyzer::Options options)
        : analyzer(clock, std::move(options)), server(analyzer, path) {
        std::string error;
        if (!server.Listen(error)) throw std::runtime_error(error);
        thread = std::thread([this] { server.Run(); });
    }
    ~ServedAnalyzer() { Stop(); }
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
    std::int32_t status = -1;
    device.GetOpenStatus(&status);
    return status;
}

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
    served.reset();
    std::ostringstream quiet;
    device.SetDiagnosticStream(quiet);
    EXPECT_FALSE(device.ReadStatus());
    EXPECT_FALSE(device.SetOutputs(P::kFan));
    device.Close();
    AnalyzerDevice gone(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    EXPECT_EQ(OpenStatus(gone), 1);
}

TEST(SocketTransport, SecondIdentificationStringMustMatch) {
    const std::string path = SocketPath("id");
    SimulatedAnalyzer::Options options;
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

TEST(SocketTransport, NoPeerMeansNoDevice) {
    SteadyClock clock;
    SocketUsbLibrary usb(SocketPath("nobody"));
    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    EXPECT_EQ(OpenStatus(device), 1);
}

}  // namespace
