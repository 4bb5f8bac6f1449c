/*
 * Checks DeviceAccess::CanReadWrite against a table of peers. Each case builds a fresh temporary
 * folder holding a dev subfolder of a chosen mode and a node owned by 4242:4343 with mode 0660,
 * and optionally writes an access list straight into the node's system.posix_acl_access attribute
 * in the binary form AccessList builds. Root is needed to give the node away, so the test skips
 * otherwise.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/unattended/DeviceAccess.h"
#include "tests/support/TempFolder.h"

namespace {

// An access list in the kernel's form: version 2, then tag, rights, id.
std::vector<unsigned char> AccessList(std::vector<std::array<std::uint32_t, 3>> entries) {
    // A 4-byte version header, then two 32-bit little-endian words per entry: tag in the low half
    // and rights in the high half, then the id. {kUser, 6, 5000} gives 02 00 06 00, then 88 13 00
    // 00.
    std::vector<unsigned char> bytes = {2, 0, 0, 0};
    for (const auto& [tag, rights, id] : entries)
        for (const std::uint32_t value : {tag | rights << 16, id})
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(value >> shift));
    return bytes;
}
// Entry tags as AccessList packs them into the low 16 bits.
constexpr std::uint32_t kUserObj = 1, kUser = 2, kGroupObj = 4, kGroup = 8, kMask = 0x10, kOther = 0x20;
// The id of entries that name no particular user or group.
constexpr std::uint32_t kNone = 0xffffffff;

struct AccessCase {
    const char* name;
    DeviceAccess::Peer peer;
    std::vector<std::array<std::uint32_t, 3>> acl;  // empty: none
    // Mode of the dev folder, which root creates and so owns; 0700 leaves even the node's owner
    // 4242 unable to search it.
    mode_t folderMode;
    bool may;
};

// Whether a peer could open the node itself, as the system guardian asks:
// owner 4242, group 4343, mode 0660, in a folder of its own.
TEST(DeviceAccess, ReadWriteByModeAccessListAndFolders) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users";
    const std::vector<std::array<std::uint32_t, 3>> user5000 = {
        {kUserObj, 6, kNone}, {kUser, 6, 5000}, {kGroupObj, 6, kNone}, {kMask, 6, kNone}, {kOther, 0, kNone}};
    std::vector<std::array<std::uint32_t, 3>> masked = user5000;
    // Entry 3 is the kMask one, and element 1 its rights.
    masked[3][1] = 4;  // the mask lets reading through only
    const std::vector<std::array<std::uint32_t, 3>> group6000 = {
        {kUserObj, 6, kNone}, {kGroupObj, 0, kNone}, {kGroup, 6, 6000}, {kMask, 6, kNone}, {kOther, 0, kNone}};
    // The last case has a peer in the node's owning group, yet the list's kGroupObj entry grants
    // 0, so it is refused.
    const AccessCase cases[] = {
        {"owner", {4242, 100, {}}, {}, 0755, true},
        {"group by its own group", {5000, 4343, {}}, {}, 0755, true},
        {"group by a supplementary one", {5000, 5000, {1, 4343}}, {}, 0755, true},
        {"other", {5000, 5000, {1}}, {}, 0755, false},
        {"root", {0, 0, {}}, {}, 0700, true},
        {"a folder it cannot search", {4242, 4343, {}}, {}, 0700, false},
        {"named user in the list", {5000, 5000, {}}, user5000, 0755, true},
        {"named user under a read-only mask", {5000, 5000, {}}, masked, 0755, false},
        {"named group in the list", {7000, 7000, {6000}}, group6000, 0755, true},
        {"owning group the list shuts out", {7000, 4343, {}}, group6000, 0755, false},
    };
    for (const AccessCase& c : cases) {
        TempFolder top;
        // Other users must be able to pass through the top folder for the folder cases to be about
        // dev alone.
        chmod(top.Path().c_str(), 0755);
        const std::string folder = top.File("dev");
        mkdir(folder.c_str(), c.folderMode);
        // mkdir's mode is cut by the umask, so chmod sets it exactly.
        chmod(folder.c_str(), c.folderMode);
        const std::string node = folder + "/node";
        std::ofstream(node).put('x');
        ASSERT_EQ(chown(node.c_str(), 4242, 4343), 0);
        ASSERT_EQ(chmod(node.c_str(), 0660), 0);
        if (!c.acl.empty()) {
            const std::vector<unsigned char> list = AccessList(c.acl);
            // A file system without access lists fails setxattr; the case is reported and skipped
            // instead of judged.
            if (setxattr(node.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0) {
                ADD_FAILURE() << c.name << ": no access lists here";
                continue;
            }
        }
        EXPECT_EQ(DeviceAccess::CanReadWrite(node, c.peer), c.may) << c.name;
    }
    // A node that does not exist is refused even to root.
    EXPECT_FALSE(DeviceAccess::CanReadWrite("/nonexistent/node", {0, 0, {}}));
}

}  // namespace
