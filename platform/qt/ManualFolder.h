#pragma once

#include <string>

// Where the HTML manual lies: beside the program (the build tree) or in the
// installed data folder (bin/../share/dravik). When neither holds it, the
// place beside the program, so that opening it reports it missing.
class ManualFolder {
public:
    static constexpr const char* kName = "FNMArdan.help";

    static std::string Find(const std::string& programFolder);
};
