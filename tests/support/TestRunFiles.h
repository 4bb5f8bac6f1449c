#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Archive.h"
#include "data/TestFileExtension.h"
#include "data/TestRun.h"

// A test run with a name and samples of (seconds, volts).
inline TestRun MakeRun(const std::string& name, std::vector<std::pair<int, double>> samples = {},
                       double amps = 1.0) {
    TestRun run(1000000000);
    run.name = name;
    run.testAmps = amps;
    for (auto [s, v] : samples) run.samples.Insert(s, v);
    return run;
}

// The bytes of a test file holding `runs`.
inline std::string FileOf(std::vector<TestRun> runs) {
    Archive ar;
    ar.WriteInt32(1);
    ar.WriteInt32(static_cast<std::int32_t>(runs.size()));
    for (TestRun& run : runs) run.Serialize(ar);
    return ar.Bytes();
}

// The same with the extension block a save writes after the records.
inline std::string SavedFileOf(std::vector<TestRun> runs) {
    std::vector<std::unique_ptr<TestRun>> owned;
    for (const TestRun& run : runs) owned.push_back(std::make_unique<TestRun>(run));
    return FileOf(std::move(runs)) + TestFileExtension::Block(owned);
}
