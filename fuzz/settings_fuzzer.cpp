// The settings file on any text, read as the programs read it at start-up:
// preferences, the last test settings, the window placement and the recent
// files, through the same settings store.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/NoFileDialogs.h"
#include "control/CDravikApp.h"
#include "control/WindowPlacement.h"
#include "data/CDravikDoc.h"
#include "data/RecentFileList.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/VirtualClock.h"
#include "tests/support/FakeFrame.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedUsbLibrary.h"

namespace {

std::string g_file;
std::time_t g_stamp = 1000000000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char folder[] = "/tmp/dravik-settings-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    setenv("XDG_CONFIG_HOME", folder, 1);
    std::filesystem::create_directories(std::string(folder) + "/Fennmoor");
    g_file = std::string(folder) + "/Fennmoor/Fennmoor - Ardan.conf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A new time stamp each run, so that the settings are read afresh.
    const timespec times[2] = {{++g_stamp, 0}, {g_stamp, 0}};
    utimensat(AT_FDCWD, g_file.c_str(), times, 0);

    QtSettingsStore store;
    ScriptedUsbLibrary usb;
    usb.devices.clear();
    VirtualClock clock;
    RecordingPrompter prompter;
    NoFileDialogs dialogs;
    CDravikApp app(usb, clock, prompter, store);
    CDravikDoc doc(app, prompter, dialogs, nullptr);
    FakeFrame frame(doc, prompter);
    app.SetFrame(&frame);
    app.LoadPreferences();
    app.LoadTestSettings();
    WindowPlacement placement;
    app.LoadWindowPlacement("Main", placement);
    RecentFileList recent;
    recent.Load(store);
    app.SetFrame(nullptr);
    return 0;
}
