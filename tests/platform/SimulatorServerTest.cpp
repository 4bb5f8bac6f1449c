/*
 * Checks that SimulatorServer::Listen takes over a path where a dead socket file lies but refuses
 * a regular file at the same path and leaves its contents alone. LeaveStaleSocket makes the dead
 * socket by binding and closing, and IsSocket confirms afterwards that a socket sits at the path.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/time/VirtualClock.h"
#include "sim/SimulatedAnalyzer.h"
#include "platform/usb/SimulatorServer.h"
#include "tests/support/TempFolder.h"

namespace {

// lstat does not follow links, so a symbolic link to a socket counts as not a socket here.
bool IsSocket(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// A socket file an earlier run left behind: bound, then abandoned.
void LeaveStaleSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The terminating null is copied too, so the path with its null must fit in sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_SEQPACKET, 0);
    // Closing a bound socket leaves its file on disk with nobody listening, which is what makes it
    // stale.
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

TEST(SimulatorServer, ListenReplacesAStaleSocketButNoOtherFile) {
    TempFolder folder;
    VirtualClock clock;
    SimulatedAnalyzer analyzer(clock, {});
    const std::string stale = folder.File("stale.sock");
    LeaveStaleSocket(stale);
    SimulatorServer replacing(analyzer, stale);
    std::string error;
    EXPECT_TRUE(replacing.Listen(error)) << error;
    EXPECT_TRUE(IsSocket(stale));

    const std::string notes = folder.File("notes.txt");
    std::ofstream(notes) << "keep me";
    SimulatorServer refusing(analyzer, notes);
    EXPECT_FALSE(refusing.Listen(error));
    // The refusal names the path and the reason, and the file's first line is read back to show it
    // was not removed or truncated.
    EXPECT_EQ(error, notes + ": exists and is not a socket");
    std::ifstream kept(notes);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "keep me");
}

}  // namespace
