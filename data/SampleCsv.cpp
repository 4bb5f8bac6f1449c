/*
 * Builds the sample CSV: a fixed header, then a row per sample of a run, each starting with the
 * file and test name as CSV fields.
 */
#include "data/SampleCsv.h"

#include "data/TestRun.h"
#include "data/TextFormat.h"
#include "data/WattHours.h"

std::string SampleCsv::Header() { return "file,test,seconds,volts,amps,ampHours,wattHours,batteryC\r\n"; }

void SampleCsv::AppendRows(std::string& out, const std::string& file, const TestRun& run) {
    const std::string head = CsvField(file) + ',' + CsvField(run.name) + ',';
    // A running total, so each row holds the watt-hours up to and including its sample.
    double wattHours = 0;
    for (std::size_t i = 0; i < run.samples.size(); ++i) {
        const Sample s = run.samples[i];
        const SampleExtra extra = run.samples.Extra(i);
        wattHours += WattHours::OfSample(run, i);
        out += head;
        // Amp-hours are the test current times elapsed seconds over 3600: 1800 s at 2 A gives 1.
        out += std::to_string(s.seconds) + ',' + ShortestNumber(s.volts) + ',' + ShortestNumber(extra.amps) + ',' +
               ShortestNumber(s.seconds * run.testAmps / 3600) + ',' + ShortestNumber(wattHours) + ',' +
               ShortestNumber(extra.batteryC) + "\r\n";
    }
}
