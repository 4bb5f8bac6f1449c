#pragma once

#include <chrono>
#include <string>

#include "platform/unattended/GuardianNote.h"
#include "tests/support/WaitUntil.h"

// The guardian's note once it is there: a guardian switches the load off
// first and writes its note after, so a probe can find the load off a moment
// before the note exists.
inline std::string TakeGuardianNote(std::chrono::milliseconds within = std::chrono::seconds(5)) {
    std::string note;
    WaitUntil(within, [&] { return !(note = GuardianNote::Take()).empty(); });
    return note;
}
