// dravik-guard: the dead-man switch of a running test. Started by dravik and
// dravik-cli run with one end of a socket pair; it waits on the link. A
// "disarm" line ends it quietly; a link that closes without one means its
// program has died, and silence for the watchdog time that it has stopped
// answering: the guardian ends it, then switches the load off.
// `dravik-guard --system` is the system guardian, the package's service.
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
#include "app/ProgramOptions.h"
#include "app/StandardOutput.h"
#include "data/recording/TestRecording.h"
#include "platform/time/SteadyClock.h"
#include "platform/unattended/GuardianNote.h"
#include "platform/unattended/GuardianTakeover.h"
#include "platform/unattended/ProgramWatch.h"
#include "platform/unattended/SystemGuardian.h"
#include "platform/unattended/SystemGuardianLink.h"
#include "platform/usb/UsbBackend.h"

namespace {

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

int SystemGuardianMain(const ArgumentParser& args) {
    std::string error;
    int listener = SystemGuardian::ActivatedSocket();
    std::string where = "the socket systemd passed";
    if (listener < 0 || args.Has("--listen")) {
        where = args.Value("--listen", SystemGuardianLink::kDefaultSocket);
        listener = SystemGuardian::Listen(where, error);
        if (listener < 0) {
            std::cerr << "dravik-guard: " << error << "\n";
            return 1;
        }
    }
    signal(SIGPIPE, SIG_IGN);
    std::cout << "dravik-guard: the system guardian listens on " << where << std::endl;
    return SystemGuardian(listener).Run();
}

int Guard(int argc, char** argv) {
    ArgumentParser args(ProgramOptions::Guardian());
    const auto Usage = [&args](const std::string& error) { return args.UsageError(error); };
    std::string error;
    if (!args.Parse(argc, argv, 1, error)) return Usage(error);
    if (args.Answered()) return 0;
    if (!args.Positional().empty()) return Usage("unexpected argument " + args.Positional().front());
    if (args.Has("--system")) return args.Has("--link") ? Usage("--system takes no --link") : SystemGuardianMain(args);
    if (args.Has("--listen")) return Usage("--listen only with --system");
    if (!args.Has("--link")) return Usage("--link FD is required");
    // In range already, as the table says.
    const auto link = static_cast<long>(args.Number("--link", 0));
    const auto serial = static_cast<long>(args.Number("--serial", 0));
    const auto watchdog = static_cast<long>(args.Number("--watchdog", 15));
    GuardianTakeover::Options options;
    if (args.Has("--ident") && !DeviceIdentity::ParseIdentificationBytes(args.Value("--ident"), options.ident))
        return Usage("--ident needs four hexadecimal bytes");
    options.runOnSeconds = static_cast<int>(args.Number("--run-on", options.runOnSeconds));
    if (!UsbBackend::Check(args.Value("--device", "usb"), error)) return Usage(error);

    // The terminal's signals and the shutdown's SIGTERM are for the program;
    // the guardian goes only when its program has gone.
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE}) signal(s, SIG_IGN);
    CloseInheritedFiles(static_cast<int>(link));

    ProgramWatch watch(static_cast<int>(link), static_cast<int>(watchdog));
    watch.deviceUri = args.Value("--device", "usb");
    watch.deviceSerial = static_cast<std::int32_t>(serial);
    // Where the system guardian listens, it hears of this guardian too: it
    // acts once the program and this guardian have both gone.
    SystemGuardianLink system;
    const std::string systemSocket = args.Value("--system-guardian");
    system.Register(systemSocket, {watch.deviceUri, watch.deviceSerial, options.ident});

    ProgramWatch::Outcome outcome;
    while ((outcome = watch.Watch()) == ProgramWatch::Outcome::AnalyzerChanged)
        system.Register(systemSocket, {watch.deviceUri, watch.deviceSerial, options.ident});
    if (outcome == ProgramWatch::Outcome::Disarmed) {
        system.Disarm();
        return 0;
    }
    GuardianTakeover::Happening happening{GuardianTakeover::Event::Died, 0, watch.stoppedSeconds};
    if (outcome == ProgramWatch::Outcome::Hung) {
        // The program holds the analyzer: it goes first.
        watch.EndProgram();
        happening.event = GuardianTakeover::Event::Hung;
    } else if (watch.stoppedSeconds != 0) {
        happening.event = GuardianTakeover::Event::LeftOn;
    }
    happening.wallSeconds = std::time(nullptr);

    SteadyClock clock;
    auto backend = UsbBackend::Create(watch.deviceUri, clock, {}, error);
    if (!backend) {
        std::cerr << "dravik-guard: " << error << "\n";
        return 2;
    }
    options.deviceSerial = watch.deviceSerial;
    GuardianTakeover takeover(backend->Library(), clock, options);
    const bool off = takeover.SwitchOffAndSay([&](bool switchedOff) {
        const std::string note = GuardianTakeover::Note(happening, switchedOff);
        GuardianNote::Write(note);
        if (!watch.recording.empty()) TestRecording::AppendNote(watch.recording, note);
        if (switchedOff) system.Disarm();
    });
    if (!off) return 1;
    takeover.EndRunOn();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    StandardOutput::Install();
    return StandardOutput::Finish("dravik-guard", Guard(argc, argv));
}
