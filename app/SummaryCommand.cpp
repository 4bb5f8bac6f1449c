/*
 * Reads test files and prints one summary per test on standard output. With --csv these are rows
 * under the test table's header; otherwise Json builds a single JSON object. Json computes
 * TestStatistics for each run and writes a fixed set of keys. Statistics without a value become
 * null rather than being left out, so every object has the same keys. Output goes through
 * std::cout, so main's StandardOutput::Finish reports a failed write.
 */
#include "app/SummaryCommand.h"

#include <iostream>
#include <optional>

#include "app/ArgumentParser.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "data/TestStatistics.h"
#include "data/TestTableCsv.h"

namespace {

// The caller has already written the key, so exactly one value, a number or null, always follows
// it.
void Optional(JsonWriter& json, const std::optional<double>& value) {
    if (value) json.Double(*value);
    else json.Null();
}

}  // namespace

int SummaryCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("summary"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    if (args.Positional().empty()) return args.UsageError("no test file given");
    std::vector<TestFileInput::Test> tests;
    if (!TestFileInput::Read("dravik-cli summary", args.Positional(), tests)) return 1;
    // The whole CSV text is assembled first and written in one insertion.
    if (args.Has("--csv")) {
        std::string out = TestTableCsv::Header();
        for (const auto& test : tests) out += TestTableCsv::Row(test.file, *test.run);
        std::cout << out;
    } else {
        // The JSON is one line, ended by a newline.
        std::cout << Json(tests) << "\n";
    }
    return 0;
}

std::string SummaryCommand::Json(const std::vector<TestFileInput::Test>& tests) {
    JsonWriter json;
    json.BeginObject().Key("tests").BeginArray();
    for (const auto& test : tests) {
        const TestRun& run = *test.run;
        // Statistics are computed afresh from each run's own data.
        const TestStatistics stats = TestStatistics::Of(run);
        json.BeginObject()
            .Key("file").String(test.file)
            .Key("name").String(run.name)
            .Key("startTime").Int(run.startTime)
            .Key("seconds").Int(stats.seconds)
            .Key("testAmps").Single(run.testAmps)
            .Key("ampHours").Double(stats.ampHours)
            .Key("wattHours").Double(stats.wattHours)
            .Key("averageVolts");
        Optional(json, stats.averageVolts);
        json.Key("ratedPercent");
        Optional(json, stats.ratedPercent);
        json.Key("internalResistance");
        Optional(json, stats.internalResistance);
        json.Key("maxBatteryC");
        Optional(json, stats.maxBatteryC);
        json.Key("meanCRate");
        Optional(json, stats.meanCRate);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
