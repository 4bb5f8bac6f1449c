#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/TestRun.h"

// The tests of test files as the command-line programs read them: straight
// from the records and the extension block, each test with the file it came
// from. What cannot be read is said on stderr as "dravik-cli: FILE: reason"
// with the framework's message; a damaged extension block is news in the
// same form, and the file's tests are read as their records say.
class TestFileInput {
public:
    struct Test {
        std::string file;
        std::unique_ptr<TestRun> run;
    };

    // False once a file cannot be read; `tests` then holds what came before.
    static bool Read(const std::string& program, const std::vector<std::string>& paths, std::vector<Test>& tests);
};
