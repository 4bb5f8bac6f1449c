/*
 * Attach always points the application's recording folder at the state folder. Only for a backend
 * whose analyzer outlives the program does it go on to build a GuardianProcess from the
 * application's preferences and the Safety settings. That guardian and the logind inhibitor stay
 * owned here, and the application receives only raw pointers to them.
 */
#include "platform/unattended/UnattendedSafety.h"

#include <algorithm>

#include "control/CDravikApp.h"
#include "data/SettingsStore.h"
#include "platform/unattended/GuardianProcess.h"
#include "platform/unattended/ProgramWatch.h"
#include "platform/unattended/StateFolder.h"
#include "platform/unattended/SystemGuardianLink.h"
#include "platform/usb/UsbBackend.h"

namespace {

const char* const kSafety = "Safety";

}  // namespace

UnattendedSafety::UnattendedSafety() = default;
UnattendedSafety::~UnattendedSafety() = default;

void UnattendedSafety::Attach(CDravikApp& app, const UsbBackend& backend, const std::string& deviceUri) {
    app.m_strRecordingFolder = StateFolder::Path();
    // The simulator inside the program ends with it: nothing is left on, and
    // nothing real runs that sleep could interrupt.
    if (!backend.OutlivesProgram()) return;
    SettingsStore& settings = app.Settings();
    GuardianProcess::Options options;
    options.program = GuardianProcess::ProgramBeside("dravik-guard");
    options.deviceUri = deviceUri;
    options.ident = app.m_identBytes;
    options.runOnSeconds = app.m_nFanRunOn;
    // The watchdog defaults to 15 seconds, and a setting outside ProgramWatch's range takes the
    // nearer bound.
    options.watchdogSeconds = std::clamp(settings.GetInt(kSafety, "WatchdogSeconds", 15),
                                         ProgramWatch::kFewestWatchdogSeconds, ProgramWatch::kMostWatchdogSeconds);
    // Without a SystemGuardian setting, the package's default socket is used.
    options.systemGuardian = settings.GetString(kSafety, "SystemGuardian", SystemGuardianLink::kDefaultSocket);
    options.backend = &backend;
    m_pGuardian = std::make_unique<GuardianProcess>(std::move(options));
    app.SetGuardian(m_pGuardian.get());
    app.SetPowerInhibitor(&m_inhibitor);
}
