#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "control/Guardian.h"
#include "device/DeviceIdentity.h"
#include "platform/unattended/SystemGuardianLink.h"

class UsbBackend;

// The guardian as a process of its own (dravik-guard), in a session of its
// own so that the signals of a closed terminal do not reach it, linked to
// this program by a socket pair that carries the lines ProgramWatch reads.
// When the link closes without a disarm, this program has died, and the
// guardian switches the load off; when it falls silent, this program has
// stopped answering, and the guardian ends it first. Where the system
// guardian listens, this program and its guardian both register the test
// with it too.
class GuardianProcess : public Guardian {
public:
    struct Options {
        std::string program;  // the dravik-guard to start
        std::string deviceUri;
        DeviceIdentity::IdentificationBytes ident = DeviceIdentity::kIdentificationBytes;
        int runOnSeconds = 180;
        int watchdogSeconds = 15;
        // The system guardian's socket; empty: none is asked.
        std::string systemGuardian;
        // Names the analyzer open at arming, which "usb" alone does not.
        const UsbBackend* backend = nullptr;
    };

    explicit GuardianProcess(Options options);
    // Still armed here means the load was never confirmed off: the link
    // closes without a disarm, and the guardian takes over.
    ~GuardianProcess() override;
    GuardianProcess(const GuardianProcess&) = delete;
    GuardianProcess& operator=(const GuardianProcess&) = delete;

    bool Arm(const std::string& recording, std::int32_t deviceSerial, std::string& why) override;
    void TestStopped(std::int64_t wallSeconds) override;
    void Disarm() override;
    bool Armed() const override { return m_nLink >= 0; }
    bool Watching() const override;
    void Heartbeat() override;

    // A program installed beside the running one.
    static std::string ProgramBeside(const std::string& name);

private:
    bool Start(std::string& why);
    bool Send(const std::string& line);
    void Drop();

    Options m_options;
    int m_nLink = -1;
    pid_t m_pid = -1;
    // The analyzer the guardian was last told of.
    std::string m_strDeviceUri;
    std::int32_t m_nDeviceSerial = 0;
    std::int64_t m_nLastBeatMs = 0;
    SystemGuardianLink m_system;
};
