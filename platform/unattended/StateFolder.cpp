#include "platform/unattended/StateFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// $HOME, or the account's home folder where a service started the program
// without one.
std::string Home() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

}  // namespace

std::string StateFolder::Path() {
    std::filesystem::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        base = state;
    } else if (const std::string home = Home(); !home.empty()) {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    // Made where it can be; where it cannot, the recording that is to go
    // there fails and says why, rather than the test going unrecorded
    // without a word.
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    const std::filesystem::path folder = base / "dravik";
    ::mkdir(folder.c_str(), 0700);
    return folder.string();
}
