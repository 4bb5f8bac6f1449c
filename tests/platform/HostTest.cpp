#include <gtest/gtest.h>

#include <QCoreApplication>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "platform/DeviceChangeMonitor.h"
#include "platform/InstanceLock.h"
#include "platform/QtSettingsStore.h"
#include "platform/UsbBackend.h"
#include "platform/VirtualClock.h"
#include "sim/SimulatorServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(InstanceLock, OneAtATimeAndAStaleLockBlocksNothing) {
    TempFolder runtime;
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    chmod(runtime.Path().c_str(), 0700);
    // A lock file left by a run that crashed.
    WriteFile(runtime.File(std::string(InstanceLock::kName) + ".lock"), "");
    {
        InstanceLock first(InstanceLock::kName);
        EXPECT_TRUE(first.Acquired());
        InstanceLock second(InstanceLock::kName);
        EXPECT_FALSE(second.Acquired());
    }
    InstanceLock again(InstanceLock::kName);
    EXPECT_TRUE(again.Acquired());
}

TEST(QtSettingsStore, SectionsValuesAndTexts) {
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    {
        QtSettingsStore store;
        EXPECT_EQ(store.GetInt("Prefs", "ExtTempOffset", 9999), 9999);
        EXPECT_FALSE(store.Has("Prefs", "ExtTempOffset"));
        store.WriteInt("Prefs", "ExtTempOffset", -7);
        store.WriteString("Prefs", "TempLimitC", "60.000000");
        store.WriteString("Recent File List", "File1", "/data/a test.bt1");
        store.WriteString("Prefs", "Fahrenheit", "1x");
        store.Sync();
    }
    QtSettingsStore store;
    EXPECT_EQ(store.GetInt("Prefs", "ExtTempOffset", 0), -7);
    EXPECT_EQ(store.GetString("Prefs", "TempLimitC", ""), "60.000000");
    EXPECT_EQ(store.GetString("Recent File List", "File1", ""), "/data/a test.bt1");
    EXPECT_EQ(store.GetInt("Prefs", "Fahrenheit", 0), 1);  // its leading number
    EXPECT_TRUE(std::filesystem::exists(config.File("Fennmoor/Fennmoor - Ardan.conf")));
}

TEST(DeviceChangeMonitor, TheInProcessAnalyzerPluggedAndUnplugged) {
    VirtualClock clock;
    std::string error;
    auto backend = UsbBackend::Create("sim", clock, {}, error);
    ASSERT_TRUE(backend);
    DeviceChangeMonitor monitor(*backend);
    EXPECT_TRUE(monitor.IsUsbDevicePresent());
    EXPECT_EQ(monitor.Poll(), DeviceChange::None);
    backend->Simulator()->Unplug();
    EXPECT_EQ(monitor.Poll(), DeviceChange::Removal);
    EXPECT_FALSE(monitor.IsUsbDevicePresent());
    backend->Simulator()->Replug();
    EXPECT_EQ(monitor.Poll(), DeviceChange::Arrival);
}

TEST(DeviceChangeMonitor, ASocketPeerListeningIsADevice) {
    TempFolder folder;
    VirtualClock clock;
    std::string error;
    auto backend = UsbBackend::Create("unix:" + folder.File("peer.sock"), clock, {}, error);
    ASSERT_TRUE(backend);
    DeviceChangeMonitor monitor(*backend);
    EXPECT_FALSE(monitor.IsUsbDevicePresent());
    SimulatedAnalyzer analyzer(clock, {});
    {
        SimulatorServer server(analyzer, folder.File("peer.sock"));
        ASSERT_TRUE(server.Listen(error)) << error;
        EXPECT_EQ(monitor.Poll(), DeviceChange::Arrival);
    }
    EXPECT_EQ(monitor.Poll(), DeviceChange::Removal);  // the socket went with its server
}

}  // namespace
