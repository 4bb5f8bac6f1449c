#pragma once

#include <string>
#include <vector>

#include "app/TestFileInput.h"

// dravik-cli summary FILE.bt1... [--csv]: what each test of the files gave,
// one row a test, as JSON or as the test table's CSV.
class SummaryCommand {
public:
    static int Run(int argc, char** argv);
    // {"tests":[...]}: file, name, start, duration, amps, amp-hours,
    // watt-hours, average volts, percent of the rating, internal resistance,
    // highest battery temperature, mean C-rate; null where absent.
    static std::string Json(const std::vector<TestFileInput::Test>& tests);
};
