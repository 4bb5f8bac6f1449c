#pragma once

#include <string>

class TestRun;

// Every sample of tests in one tidy CSV for other tools, as `dravik-cli
// samples` writes it: UTF-8, the header row, then one row a sample; a value
// that was not measured is an empty field. Lines end in CR LF.
class SampleCsv {
public:
    static std::string Header();
    // The rows of `run`'s samples, `file` the file it was read from.
    static void AppendRows(std::string& out, const std::string& file, const TestRun& run);
};
