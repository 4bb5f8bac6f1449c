#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "data/BatteryProfile.h"
#include "data/SampleSet.h"

class Archive;

// One discharge test of one battery: what was tested, how, and the logged
// samples. Amp-hours are never stored: seconds / 3600 x testAmps. What a test
// measured beyond its test record (the samples' extras, the internal
// resistance) goes in the test file's extension block.
class TestRun {
public:
    explicit TestRun(std::int32_t startTime = static_cast<std::int32_t>(std::time(nullptr)));
    // A record about to be read from a file: as a new test, without the
    // names and descriptions that the file replaces.
    struct ToRead {};
    explicit TestRun(ToRead);
    virtual ~TestRun() = default;
    TestRun(const TestRun&) = default;
    TestRun& operator=(const TestRun&) = default;

    void UpdateDescription();
    std::int32_t LastSampleSeconds() const { return samples.empty() ? 0 : samples.back().seconds; }
    double FirstVolts() const { return samples.empty() ? 0.0 : samples.front().volts; }
    double LastVolts() const { return samples.empty() ? 0.0 : samples.back().volts; }
    double BatteryCutoff() const { return profile.cells * cutoffPerCell; }
    // The stop condition after a sample of `volts`.
    bool CutoffReached(double volts) const { return cutoffOn != 0 && volts <= BatteryCutoff(); }

    // Writes or reads the test record, as the archive's direction says.
    void Serialize(Archive& ar);
    // Appends the CSV block of this test.
    void ExportCsv(std::string& out) const;
    // Appends the summary lines of this test.
    void ReportHeader(std::string& out) const;
    // The whole text report, as WriteReport stores it.
    std::string ReportText() const;
    // Creates or replaces the file; false with `error` set (errno of the failure).
    bool WriteReport(const std::string& path, int& error) const;
    // Appends the lines of this test's label.
    void LabelText(std::string& out) const;

    std::string name;
    std::string description;
    std::int32_t startTime = 0;
    BatteryProfile profile;
    double testAmps = 1.0;
    double testedAh = 0.0;
    std::int32_t cutoffOn = 0;
    double cutoffPerCell = 0.5 * profile.voltsPerCell;  // from the profile above
    std::int32_t penStyle = 0;
    std::int32_t penWidth = 2;
    std::uint32_t colour = 0;
    SampleSet samples;
    // Ohms, when it was measured.
    std::optional<double> internalResistance;
    // The path of the file that holds this test, as it was opened or saved
    // under; none for a test no file holds yet. Not part of the record: the
    // tests of one file share the one path.
    std::shared_ptr<const std::string> file;
};
