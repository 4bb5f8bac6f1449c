#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/TestRun.h"

// dravik-cli info FILE.bt1: the tests of a test file as JSON.
class InfoCommand {
public:
    static int Run(int argc, char** argv);
    // {"tests":[...]} of the runs read from a file.
    static std::string Json(const std::vector<std::unique_ptr<TestRun>>& runs);
};
