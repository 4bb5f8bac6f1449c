#pragma once

#include <string>

// The guardian's word to the next start of the program: one line in the
// state folder, shown once and then gone.
class GuardianNote {
public:
    static bool Write(const std::string& text);
    // The note, and the system guardian's notes after it, removed as they
    // are read; empty when there is none.
    static std::string Take();
};
