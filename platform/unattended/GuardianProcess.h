#pragma once

#include <sys/types.h>

#include <string>

#include "control/Guardian.h"
#include "device/DeviceIdentity.h"

// The guardian as a process of its own (dravik-guard), in a session of its
// own so that the signals of a closed terminal do not reach it, linked to
// this program by a socket pair. The link carries lines: "recording PATH"
// and "disarm". When the link closes without a disarm, this program has
// died, and the guardian switches the load off.
class GuardianProcess : public Guardian {
public:
    struct Options {
        std::string program;  // the dravik-guard to start
        std::string deviceUri;
        DeviceIdentity::IdentificationBytes ident = DeviceIdentity::kIdentificationBytes;
        int runOnSeconds = 180;
    };

    explicit GuardianProcess(Options options);
    // Still armed here means the load was never confirmed off: the link
    // closes without a disarm, and the guardian takes over.
    ~GuardianProcess() override;
    GuardianProcess(const GuardianProcess&) = delete;
    GuardianProcess& operator=(const GuardianProcess&) = delete;

    bool Arm(const std::string& recording, std::string& why) override;
    void Disarm() override;
    bool Armed() const override { return m_nLink >= 0; }
    bool Watching() const override;

    // A program installed beside the running one.
    static std::string ProgramBeside(const std::string& name);

private:
    bool Start(std::string& why);
    bool Send(const std::string& line);
    void Drop();

    Options m_options;
    int m_nLink = -1;
    pid_t m_pid = -1;
};
