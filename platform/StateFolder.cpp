/*
 * Finds or creates the program's state folder under XDG_STATE_HOME, or under ~/.local/state when
 * that variable is unset or not absolute. It returns an empty string when neither is usable.
 */
#include "platform/StateFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

std::string StateFolder::Path() {
    std::filesystem::path base;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') {
        base = state;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    std::error_code ec;
    // Errors creating the base are ignored here; if the base is missing, the mkdir below fails.
    std::filesystem::create_directories(base, ec);
    const std::filesystem::path folder = base / "dravik";
    // The folder is made owner-only; an existing one is accepted as it is, and any other failure
    // gives an empty string.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return folder.string();
}
