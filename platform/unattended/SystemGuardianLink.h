#pragma once

#include <cstdint>
#include <string>

#include "device/DeviceIdentity.h"

// A test's registration with the system guardian, where the package's
// service listens: one SOCK_SEQPACKET connection per process (the program
// and its own guardian each hold one). A connection that closes while
// registered counts as its process gone; once every registration of a test
// has gone so, the service sets the analyzer to 0 A. Without the service
// nothing happens here.
class SystemGuardianLink {
public:
    static constexpr const char* kDefaultSocket = "/run/dravik/guard.sock";

    // What a registration names: the one analyzer ("usb:PATH" with the
    // serial of its reports, or "unix:PATH") and how to open it.
    struct Registration {
        std::string deviceUri;
        std::int32_t deviceSerial = 0;
        DeviceIdentity::IdentificationBytes ident = DeviceIdentity::kIdentificationBytes;

        // "guard" and one "name=value" line each.
        std::string Text() const;
        static bool Parse(const std::string& text, Registration& registration, std::string& error);
    };

    SystemGuardianLink() = default;
    ~SystemGuardianLink();
    SystemGuardianLink(const SystemGuardianLink&) = delete;
    SystemGuardianLink& operator=(const SystemGuardianLink&) = delete;

    // Registers (again, for a new test) without waiting for the service:
    // a service that is absent or slow changes nothing here. The note file
    // of the state folder goes along, for the service to write its note.
    void Register(const std::string& socketPath, const Registration& registration);
    // The load is off: the service forgets the test.
    void Disarm();
    bool Registered() const { return m_nSocket >= 0; }

    // Where the service's notes land: a file of the state folder, written
    // through the descriptor each registration hands over.
    static std::string NotePath();

private:
    int m_nSocket = -1;
};
