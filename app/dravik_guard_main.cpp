// dravik-guard: the dead-man switch of a running test. Started by dravik and
// dravik-cli run with one end of a socket pair; it waits on the link. A
// "disarm" line ends it quietly; a link that closes without one means its
// program has died, and it switches the load off.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <iostream>
#include <string>
#include <vector>

#include "app/ArgumentParser.h"
#include "data/recording/TestRecording.h"
#include "platform/time/SteadyClock.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/GuardianTakeover.h"
#include "platform/usb/UsbBackend.h"

namespace {

constexpr const char* kUsage =
    "usage: dravik-guard --link FD [--device URI] [--ident \"5A A5 3C C3\"] [--run-on SECONDS]\n"
    "started by dravik and dravik-cli run while a test runs; FD is its end of their link\n";

int Usage(const std::string& error) {
    std::cerr << "dravik-guard: " << error << "\n" << kUsage;
    return 2;
}

// Nothing of the parent's stays open here but the link: an inherited lock
// or device would outlive the parent in this process.
void CloseInheritedFiles(int keep) {
    std::vector<int> open;
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (const dirent* entry = readdir(fds)) {
            const int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != keep && fd != dirfd(fds)) open.push_back(fd);
        }
        closedir(fds);
    }
    for (const int fd : open) ::close(fd);
}

enum class Outcome { Disarmed, ParentGone };

// Reads the link until a disarm or its end; `recording` follows the
// program's latest word.
Outcome Watch(int link, std::string& recording) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(link, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Outcome::ParentGone;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line == "disarm") return Outcome::Disarmed;
            if (line.rfind("recording ", 0) == 0) recording = line.substr(10);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    ArgumentParser args({"--link", "--device", "--ident", "--run-on"}, {});
    std::string error;
    if (!args.Parse(argc, argv, 1, error)) return Usage(error);
    if (args.Answered("dravik-guard", kUsage)) return 0;
    char* end = nullptr;
    const std::string linkText = args.Value("--link");
    const long link = std::strtol(linkText.c_str(), &end, 10);
    if (linkText.empty() || *end != '\0' || link < 0) return Usage("--link FD is required");
    GuardianTakeover::Options options;
    if (args.Has("--ident") && !DeviceIdentity::ParseIdentificationBytes(args.Value("--ident"), options.ident))
        return Usage("--ident needs four hexadecimal bytes");
    if (args.Has("--run-on")) options.runOnSeconds = std::atoi(args.Value("--run-on").c_str());
    if (options.runOnSeconds < 0) options.runOnSeconds = 0;
    const std::string uri = args.Value("--device", "usb");

    // The terminal's signals and the shutdown's SIGTERM are for the program;
    // the guardian goes only when its program has gone.
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) signal(s, SIG_IGN);
    CloseInheritedFiles(static_cast<int>(link));

    std::string recording;
    if (Watch(static_cast<int>(link), recording) == Outcome::Disarmed) return 0;
    const std::int64_t gone = std::time(nullptr);

    SteadyClock clock;
    auto backend = UsbBackend::Create(uri, clock, {}, error);
    if (!backend) {
        std::cerr << "dravik-guard: " << error << "\n";
        return 2;
    }
    GuardianTakeover takeover(backend->Library(), clock, options);
    const auto say = [&](bool off) {
        const std::string note = GuardianTakeover::Note(off, gone);
        GuardianNote::Write(note);
        if (!recording.empty()) TestRecording::AppendNote(recording, note);
    };
    bool off = takeover.SwitchOff();
    if (!off) {
        // Said now, and tried on: the analyzer may come back with its load on.
        say(false);
        off = takeover.KeepTrying();
    }
    if (!off) return 1;
    say(true);
    takeover.EndRunOn();
    return 0;
}
