#include "platform/unattended/UnattendedSafety.h"

#include "control/CDravikApp.h"
#include "platform/unattended/GuardianProcess.h"
#include "platform/unattended/StateFolder.h"
#include "platform/usb/UsbBackend.h"

UnattendedSafety::UnattendedSafety() = default;
UnattendedSafety::~UnattendedSafety() = default;

void UnattendedSafety::Attach(CDravikApp& app, const UsbBackend& backend, const std::string& deviceUri) {
    app.m_strRecordingFolder = StateFolder::Path();
    // The simulator inside the program ends with it: nothing is left on, and
    // nothing real runs that sleep could interrupt.
    if (!backend.OutlivesProgram()) return;
    m_pGuardian = std::make_unique<GuardianProcess>(GuardianProcess::Options{
        GuardianProcess::ProgramBeside("dravik-guard"), deviceUri, app.m_identBytes, app.m_nFanRunOn});
    app.SetGuardian(m_pGuardian.get());
    app.SetPowerInhibitor(&m_inhibitor);
}
