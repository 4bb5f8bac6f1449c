/*
 * Builds the test table's CSV, one row per test from TestStatistics.
 */
#include "data/TestTableCsv.h"

#include "data/TestRun.h"
#include "data/TestStatistics.h"
#include "data/TextFormat.h"

namespace {

// An absent value becomes an empty field, not 0.
std::string Number(const std::optional<double>& value) { return value ? ShortestNumber(*value) : std::string(); }

}  // namespace

std::string TestTableCsv::Header() {
    // The column order here must match the field order in Row.
    return "file,name,startTime,seconds,testAmps,ampHours,wattHours,averageVolts,ratedPercent,internalResistance,"
           "maxBatteryC,meanCRate\r\n";
}

std::string TestTableCsv::Row(const std::string& file, const TestRun& run) {
    const TestStatistics stats = TestStatistics::Of(run);
    // The file and name are free text, so they go through CsvField; startTime is written as raw
    // integer seconds.
    return CsvField(file) + ',' + CsvField(run.name) + ',' + std::to_string(run.startTime) + ',' +
           std::to_string(stats.seconds) + ',' + ShortestNumber(run.testAmps) + ',' + ShortestNumber(stats.ampHours) +
           ',' + ShortestNumber(stats.wattHours) + ',' + Number(stats.averageVolts) + ',' +
           Number(stats.ratedPercent) + ',' + Number(stats.internalResistance) + ',' + Number(stats.maxBatteryC) +
           ',' + Number(stats.meanCRate) + "\r\n";
}
