#pragma once

#include <memory>
#include <string>

#include "platform/unattended/LogindPowerInhibitor.h"

class CDravikApp;
class GuardianProcess;
class UsbBackend;

// What keeps a program's tests safe when nobody watches: where the analyzer
// outlives the program, a guardian and sleep held off; everywhere, the
// recording of each test in the state folder. Declared before the
// application, which may still disarm the guardian as it ends.
class UnattendedSafety {
public:
    UnattendedSafety();
    ~UnattendedSafety();
    UnattendedSafety(const UnattendedSafety&) = delete;
    UnattendedSafety& operator=(const UnattendedSafety&) = delete;

    // Once the preferences are loaded (the identification bytes).
    void Attach(CDravikApp& app, const UsbBackend& backend, const std::string& deviceUri);

private:
    std::unique_ptr<GuardianProcess> m_pGuardian;
    LogindPowerInhibitor m_inhibitor;
};
