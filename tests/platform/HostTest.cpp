/*
 * Tests host-facing pieces: the single-instance lock, the state folder, the settings store,
 * device-change polling, device URI parsing and the manual's location. Each test aims the XDG
 * variable it depends on at a TempFolder, so the user's own folders are not touched. Device tests
 * use a VirtualClock with either the in-process simulator or a unix-socket backend served by a
 * SimulatorServer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/qt/ManualFolder.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/VirtualClock.h"
#include "platform/unattended/InstanceLock.h"
#include "platform/unattended/StateFolder.h"
#include "platform/usb/DeviceChangeMonitor.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/SimulatorServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(InstanceLock, OneAtATimeAndAStaleLockBlocksNothing) {
    TempFolder runtime;
    // The lock's file is placed under XDG_RUNTIME_DIR, overwritten here for the process.
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    // Private to the user, as the XDG base directory rules ask of a runtime folder.
    chmod(runtime.Path().c_str(), 0700);
    // A lock file left by a run that crashed.
    WriteFile(runtime.File(std::string(InstanceLock::kName) + ".lock"), "");
    {
        InstanceLock first(InstanceLock::kName);
        EXPECT_TRUE(first.Acquired());
        // Within one process the second holder is refused while the first lives; leaving the block
        // frees it.
        InstanceLock second(InstanceLock::kName);
        EXPECT_FALSE(second.Acquired());
    }
    // The stale file and the freed lock both leave the name free to take.
    InstanceLock again(InstanceLock::kName);
    EXPECT_TRUE(again.Acquired());
}

// The state folder is made private to the user; where it cannot be made it
// is still named, so that the recording meant for it fails and says why.
TEST(StateFolder, MadePrivateOrStillNamed) {
    const char* outer = std::getenv("XDG_STATE_HOME");
    // The outer value is kept so it can be put back at the end, since setenv changes the
    // environment for every later test.
    const std::string before = outer ? outer : "";
    TempFolder state;
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    EXPECT_EQ(StateFolder::Path(), (state.Path() / "dravik").string());
    struct stat st {};
    ASSERT_EQ(stat((state.Path() / "dravik").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A regular file where a folder is wanted, so nothing below it can be created.
    WriteFile(state.File("a file"), "");
    const std::filesystem::path blocked = state.Path() / "a file" / "state";
    setenv("XDG_STATE_HOME", blocked.c_str(), 1);
    // The path is still returned, though it cannot exist.
    EXPECT_EQ(StateFolder::Path(), (blocked / "dravik").string());
    if (outer) setenv("XDG_STATE_HOME", before.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
}

TEST(QtSettingsStore, SectionsValuesAndTexts) {
    TempFolder config;
    setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    {
        QtSettingsStore store;
        // A missing key yields the default passed in.
        EXPECT_EQ(store.GetInt("Prefs", "ExtTempOffset", 9999), 9999);
        EXPECT_FALSE(store.Has("Prefs", "ExtTempOffset"));
        store.WriteInt("Prefs", "ExtTempOffset", -7);
        store.WriteString("Prefs", "TempLimitC", "60.000000");
        store.WriteString("Recent File List", "File1", "/data/a test.bt1");
        // Values written as text are read back by GetInt: "1x" gives its leading 1, and numbers
        // past int's range are held at INT_MAX or INT_MIN.
        store.WriteString("Prefs", "Fahrenheit", "1x");
        store.WriteString("Prefs", "Big", "99999999999");
        store.WriteString("Prefs", "Small", "-1e300");
        // Flushed before the store is destroyed and a new one reads the file.
        store.Sync();
    }
    QtSettingsStore store;
    EXPECT_EQ(store.GetInt("Prefs", "ExtTempOffset", 0), -7);
    EXPECT_EQ(store.GetString("Prefs", "TempLimitC", ""), "60.000000");
    EXPECT_EQ(store.GetString("Recent File List", "File1", ""), "/data/a test.bt1");
    EXPECT_EQ(store.GetInt("Prefs", "Fahrenheit", 0), 1);  // its leading number
    EXPECT_EQ(store.GetInt("Prefs", "Big", 0), INT_MAX);   // held at the limits
    EXPECT_EQ(store.GetInt("Prefs", "Small", 0), INT_MIN);
    EXPECT_TRUE(std::filesystem::exists(config.File("Fennmoor/Fennmoor - Ardan.conf")));
}

// The simulator backend starts with its analyzer plugged in; each Poll reports the change since
// the last look, None when there was none.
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

// On a socket backend, a device is present exactly while a server listens at the path.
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
    // Destroying the server removed its socket, so the next Poll sees a removal.
    EXPECT_EQ(monitor.Poll(), DeviceChange::Removal);  // the socket went with its server
}

}  // namespace

namespace {

// One rule turns a device URI into a transport; usb:PATH takes a bus/port path.
TEST(UsbBackend, DeviceUris) {
    VirtualClock clock;
    std::string error;
    // kind and usbPath are checked only for valid URIs; the {} kinds in the invalid rows are never
    // read.
    const struct {
        const char* uri;
        bool valid;
        UsbBackend::Kind kind;
        const char* usbPath;
    } cases[] = {
        {"usb", true, UsbBackend::Kind::Usb, ""},
        {"", true, UsbBackend::Kind::Usb, ""},
        {"usb:1-4", true, UsbBackend::Kind::Usb, "1-4"},
        {"usb:3-1.4.2", true, UsbBackend::Kind::Usb, "3-1.4.2"},
        {"sim", true, UsbBackend::Kind::Simulator, ""},
        {"unix:/tmp/a.sock", true, UsbBackend::Kind::Socket, ""},
        {"usb:", false, {}, ""},
        {"usb:1", false, {}, ""},
        {"usb:1-", false, {}, ""},
        {"usb:-4", false, {}, ""},
        {"usb:1-4..2", false, {}, ""},
        {"usb:1-4.", false, {}, ""},
        {"usb:usb1", false, {}, ""},
        {"usb:1-4/../x", false, {}, ""},
        {"serial:/dev/ttyS0", false, {}, ""},
    };
    // error is cleared each time so that its emptiness tells whether this URI was accepted.
    for (const auto& c : cases) {
        error.clear();
        const auto backend = UsbBackend::Create(c.uri, clock, {}, error);
        EXPECT_EQ(backend != nullptr, c.valid) << c.uri;
        // A URI is valid exactly when Create returns a backend and leaves error empty.
        EXPECT_EQ(error.empty(), c.valid) << c.uri;
        if (backend && c.valid) {
            EXPECT_EQ(backend->GetKind(), c.kind) << c.uri;
            EXPECT_EQ(backend->UsbPath(), c.usbPath) << c.uri;
        }
    }
}

// The manual beside the program (build tree) wins; else the installed one.
TEST(ManualFolder, BesideTheProgramOrInTheDataFolder) {
    // Find searches beside bin, then share/dravik under the parent.
    TempFolder root;
    std::filesystem::create_directories(root.File("bin"));
    const std::string beside = root.File("bin/FNMArdan.help");
    // When neither folder exists the path beside the program is returned, so that it is reported
    // missing.
    EXPECT_EQ(ManualFolder::Find(root.File("bin")), beside);  // neither: beside, to report it missing
    std::filesystem::create_directories(root.File("share/dravik/FNMArdan.help"));
    EXPECT_EQ(ManualFolder::Find(root.File("bin")), root.File("share/dravik/FNMArdan.help"));
    std::filesystem::create_directories(beside);
    EXPECT_EQ(ManualFolder::Find(root.File("bin")), beside);
}

}  // namespace
