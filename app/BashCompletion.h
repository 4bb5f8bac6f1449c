#pragma once

#include <string>

// The bash completion of a program, made from the same option tables as
// its --help: dravik-cli's commands, each command's options, the values an
// option knows (devices, battery types, files by extension) and the test
// files a program takes.
class BashCompletion {
public:
    // The script for "dravik", "dravik-cli" or "dravik-sim"; empty for any
    // other program.
    static std::string Script(const std::string& program);
};
