#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/unattended/DeviceAccess.h"
#include "platform/unattended/SystemGuardianLink.h"

// The system guardian: `dravik-guard --system`, a service of the package
// under a system user of its own in the group the analyzer's udev rule
// grants. Programs and their own guardians register each test with it
// (SystemGuardianLink); when every registration of a user's test has closed
// without a disarm (all the user's processes killed, the session ended), it
// sets that analyzer to 0 A and its outputs off, and nothing else. It acts
// only for a peer that could open that analyzer itself, so that nobody can
// stop another user's test through it.
class SystemGuardian {
public:
    explicit SystemGuardian(int listener) : m_nListener(listener) {}
    ~SystemGuardian();
    SystemGuardian(const SystemGuardian&) = delete;
    SystemGuardian& operator=(const SystemGuardian&) = delete;

    // Serves until the listening socket fails; the exit status.
    int Run();

    // The socket systemd passed on (LISTEN_FDS), or -1.
    static int ActivatedSocket();
    // A listening socket of its own at `path`, for a start without systemd;
    // -1, with `error`, when it cannot listen there.
    static int Listen(const std::string& path, std::string& error);
    // Why a peer may not register this analyzer; empty when it may.
    static std::string Refusal(const SystemGuardianLink::Registration& registration, const DeviceAccess::Peer& peer);

private:
    struct Client {
        int socket = -1;
        DeviceAccess::Peer peer;
        pid_t pid = 0;
        bool armed = false;
        SystemGuardianLink::Registration registration;
        int note = -1;  // the user's note file, as the peer handed it over
    };

    void Accept();
    // False once the client has gone.
    bool Receive(Client& client);
    void Gone(Client& client);
    void TakeOver(const Client& client);
    void Reap();
    static void Close(Client& client);

    int m_nListener;
    std::vector<Client> m_clients;
    // The takeovers under way, by device URI.
    std::map<std::string, pid_t> m_takeovers;
};
