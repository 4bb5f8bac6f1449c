/*
 * Decides from a socket peer's credentials whether it could open a path read-write: the path is
 * resolved, root passes, and otherwise the file must give read and write and each folder above it
 * search. Rights are the owner bits for the owner, else those of the POSIX access list read raw
 * from the extended attribute, else the group or other bits.
 */
#include "platform/unattended/DeviceAccess.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

// The kernel's form of an access list: a version word, then entries of a
// 16-bit tag, 16-bit rights and a 32-bit id, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kOther = 0x20;

struct AclEntry {
    std::uint16_t tag;
    std::uint16_t rights;
    std::uint32_t id;
};

// A failed read, a value under four bytes or another version gives an empty list; a trailing part
// shorter than one 8-byte entry is left out.
std::vector<AclEntry> AccessList(const std::string& path) {
    std::vector<AclEntry> entries;
    unsigned char buffer[4096];
    const ssize_t n = getxattr(path.c_str(), "system.posix_acl_access", buffer, sizeof buffer);
    if (n < 4) return entries;
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(buffer[at] | buffer[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
    if (u32(0) != kAclVersion) return entries;
    for (std::size_t at = 4; at + 8 <= static_cast<std::size_t>(n); at += 8) entries.push_back({u16(at), u16(at + 2), u32(at + 4)});
    return entries;
}

bool InGroup(const DeviceAccess::Peer& peer, gid_t gid) {
    return peer.gid == gid || std::find(peer.groups.begin(), peer.groups.end(), gid) != peer.groups.end();
}

// The rights (rwx as 4, 2, 1) the peer holds on one file.
unsigned Rights(const std::string& path, const struct stat& st, const DeviceAccess::Peer& peer) {
    // Mode 0640 gives owner 6, group 4 and other 0.
    const unsigned owner = (st.st_mode >> 6) & 7, group = (st.st_mode >> 3) & 7, other = st.st_mode & 7;
    if (peer.uid == st.st_uid) return owner;
    const std::vector<AclEntry> acl = AccessList(path);
    if (acl.empty()) return InGroup(peer, st.st_gid) ? group : other;
    // With a list, the mode's group bits are its mask.
    unsigned mask = 7;
    for (const AclEntry& e : acl)
        if (e.tag == kMask) mask = e.rights & 7;
    // A named user entry decides alone, through the mask; no group entry is then looked at.
    for (const AclEntry& e : acl)
        if (e.tag == kUser && e.id == peer.uid) return e.rights & mask;
    bool inAnyGroup = false;
    unsigned groupRights = 0;
    // Every matching group entry adds its masked rights: entries of 4 and 2 for two of the peer's
    // groups give 6 under a mask of 7.
    for (const AclEntry& e : acl) {
        const bool matches = (e.tag == kGroupObj && InGroup(peer, st.st_gid)) ||
                             (e.tag == kGroup && InGroup(peer, static_cast<gid_t>(e.id)));
        if (!matches) continue;
        inAnyGroup = true;
        groupRights |= e.rights & mask;
    }
    if (inAnyGroup) return groupRights;
    // The other entry and the mode's other bits are not masked.
    for (const AclEntry& e : acl)
        if (e.tag == kOther) return e.rights & 7;
    return other;
}

}  // namespace

bool DeviceAccess::PeerOf(int socket, Peer& peer, pid_t* pid) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    peer.uid = credentials.uid;
    peer.gid = credentials.gid;
    if (pid) *pid = credentials.pid;
    // The groups it held when it connected (asked for their size first);
    // without them, its own group alone.
    socklen_t bytes = 0;
    getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, nullptr, &bytes);
    peer.groups.assign(bytes / sizeof(gid_t), 0);
    // A failed second call leaves no supplementary groups; the resize keeps only as many as were
    // returned.
    if (bytes > 0 && getsockopt(socket, SOL_SOCKET, SO_PEERGROUPS, peer.groups.data(), &bytes) != 0) bytes = 0;
    peer.groups.resize(bytes / sizeof(gid_t));
    return true;
}

bool DeviceAccess::CanReadWrite(const std::string& path, const Peer& peer) {
    char resolved[PATH_MAX];
    // Links are resolved first, so the rights checked are those of the real file and the folders
    // that really lead to it.
    if (!realpath(path.c_str(), resolved)) return false;
    const std::string file = resolved;
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    if (peer.uid == 0) return true;
    if ((Rights(file, st, peer) & 6) != 6) return false;
    // Every folder on the way must let the peer through.
    for (std::size_t slash = file.rfind('/'); slash != std::string::npos && slash > 0; slash = file.rfind('/', slash - 1)) {
        // For /dev/bus/usb/001/002 this checks /dev/bus/usb/001, /dev/bus/usb, /dev/bus and /dev;
        // the loop stops before the root, which is checked below.
        const std::string folder = file.substr(0, slash);
        struct stat fs {};
        if (stat(folder.c_str(), &fs) != 0 || (Rights(folder, fs, peer) & 1) == 0) return false;
    }
    struct stat root {};
    return stat("/", &root) == 0 && (Rights("/", root, peer) & 1) != 0;
}

std::string DeviceAccess::UsbNode(const std::string& busPortPath) {
    // Refuses names that would leave the devices folder: one with a slash or one starting with a
    // dot.
    if (busPortPath.empty() || busPortPath.find('/') != std::string::npos || busPortPath[0] == '.') return {};
    const std::string device = "/sys/bus/usb/devices/" + busPortPath + "/";
    int bus = 0, number = 0;
    if (!(std::ifstream(device + "busnum") >> bus) || !(std::ifstream(device + "devnum") >> number)) return {};
    char node[64];
    // Bus 1 and device 5 give /dev/bus/usb/001/005.
    std::snprintf(node, sizeof node, "/dev/bus/usb/%03d/%03d", bus, number);
    return node;
}
