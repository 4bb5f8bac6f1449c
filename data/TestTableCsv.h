#pragma once

#include <string>

class TestRun;

// The test table as CSV, as File > Export Table and `dravik-cli summary
// --csv` write it: UTF-8, one header row, then one row a test with the
// fields of TestStatistics (empty where absent), numbers in their shortest
// exact form, lines ended by CR LF.
class TestTableCsv {
public:
    static std::string Header();
    // The row of `run`, read from `file` (empty for a test no file holds).
    static std::string Row(const std::string& file, const TestRun& run);
};
