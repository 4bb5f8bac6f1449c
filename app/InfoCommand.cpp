/*
 * Reads one test file and prints its tests as a single JSON line on standard output. Run checks
 * the arguments, lets TestFileInput read and report the file, and moves each test's run into a
 * list. That list goes to Json, which walks the runs with one JsonWriter.
 */
#include "app/InfoCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "app/TestFileInput.h"

int InfoCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("info"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    if (args.Positional().size() != 1) return args.UsageError("one test file expected");
    std::vector<TestFileInput::Test> tests;
    if (!TestFileInput::Read("dravik-cli info", args.Positional(), tests)) return 1;
    std::vector<std::unique_ptr<TestRun>> runs;
    // Only the runs are kept: each test's run pointer is moved out and left empty in `tests`.
    for (auto& test : tests) runs.push_back(std::move(test.run));
    std::cout << Json(runs) << std::endl;
    return 0;
}

std::string InfoCommand::Json(const std::vector<std::unique_ptr<TestRun>>& runs) {
    JsonWriter json;
    json.BeginObject().Key("tests").BeginArray();
    for (const auto& run : runs) {
        const BatteryProfile& p = run->profile;
        // Test Amps and the profile's capacity go through Single, as values kept in single
        // precision; the other reals go through Double, which writes a non-finite value as null.
        json.BeginObject()
            .Key("name").String(run->name)
            .Key("description").String(run->description)
            .Key("startTime").Int(run->startTime)
            .Key("testAmps").Single(run->testAmps)
            .Key("testedAh").Double(run->testedAh)
            .Key("penStyle").Int(run->penStyle)
            .Key("penWidth").Int(run->penWidth)
            .Key("colour").Int(run->colour)
            .Key("profile").BeginObject()
            .Key("name").String(p.name)
            .Key("description").String(p.description)
            .Key("type").Int(p.type)
            .Key("cells").Int(p.cells)
            .Key("voltsPerCell").Double(p.voltsPerCell)
            .Key("capacityAh").Single(p.capacityAh)
            .Key("peakCurrent").Double(p.peakCurrent)
            .Key("cutoffPerCell").Double(p.cutoffPerCell)
            .EndObject()
            .Key("samples").BeginArray();
        // Each sample is a pair [seconds, volts], such as [60,12.61], rather than an object with
        // keys.
        for (const Sample& s : run->samples) json.BeginArray().Int(s.seconds).Double(s.volts).EndArray();
        json.EndArray();
        // What the extension block adds: beside each sample its current and
        // temperatures (null where none was measured), and the test's
        // internal resistance.
        json.Key("sampleExtras").BeginArray();
        // One entry per sample, so entry i of sampleExtras belongs to entry i of samples, each as
        // [amps, batteryC, deviceC].
        for (std::size_t i = 0; i < run->samples.size(); ++i) {
            const SampleExtra extra = run->samples.Extra(i);
            json.BeginArray().Double(extra.amps).Double(extra.batteryC).Double(extra.deviceC).EndArray();
        }
        json.EndArray().Key("internalResistance");
        // Without a measured resistance the key is still written, with null.
        if (run->internalResistance) json.Double(*run->internalResistance);
        else json.Null();
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
