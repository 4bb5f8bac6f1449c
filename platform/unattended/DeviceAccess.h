#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Whether a user could open a file read-write by the file's own rights: the
// owner, group and other bits and a POSIX access list, for the user and the
// groups a socket peer holds, with search rights on every folder above it.
// What the system guardian asks before it acts for a peer.
class DeviceAccess {
public:
    struct Peer {
        uid_t uid = 0;
        gid_t gid = 0;
        std::vector<gid_t> groups;  // supplementary
    };

    // The credentials of the process at the other end of a Unix socket.
    static bool PeerOf(int socket, Peer& peer, pid_t* pid = nullptr);
    static bool CanReadWrite(const std::string& path, const Peer& peer);
    // The device node of the USB device at a bus/port path ("1-4.2"), as
    // sysfs tells it; empty when there is none.
    static std::string UsbNode(const std::string& busPortPath);
};
