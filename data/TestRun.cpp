/*
 * Stores and loads one test record and renders it as CSV, a text report and a label. Serialize
 * writes and reads the same fields in the same order behind a schema number. The text outputs all
 * show seconds as h:mm:ss through SplitSeconds and all end their lines with CR LF.
 */
#include "data/TestRun.h"

#include "data/AppStrings.h"
#include "data/Archive.h"
#include "data/BinaryFile.h"
#include "data/TextFormat.h"

namespace {

// Reading throws BadSchema when any other number starts a record.
constexpr std::int32_t kTestSchema = 4;

// A number of seconds as hours, minutes and seconds.
struct Hms {
    int h, m, s;
};
// Example: 3725 seconds gives 1, 2, 5; the hours are not wrapped at 24.
Hms SplitSeconds(std::int32_t t) { return {t / 3600, (t / 60) % 60, t % 60}; }

}  // namespace

// A new test is named untitled and gets its description from the default profile and test amps.
TestRun::TestRun(std::int32_t startTime) : name("untitled"), startTime(startTime) { UpdateDescription(); }

// Skips UpdateDescription, because the name and description come from the file.
TestRun::TestRun(ToRead) : profile(BatteryProfile::ToRead{}) {}

// Example: testAmps 2.5 gives the profile's description followed by " @ 2.50 A".
void TestRun::UpdateDescription() { description = Format("%s @ %.2f A", profile.description.c_str(), testAmps); }

void TestRun::Serialize(Archive& ar) {
    // cutoffOn, cutoffPerCell, internalResistance and file are not in the record. Writing and
    // reading must keep the same field order.
    if (ar.IsStoring()) {
        ar.WriteInt32(kTestSchema);
        ar.WriteLine(name);
        ar.WriteLine(description);
        ar.WriteInt32(startTime);
        profile.Serialize(ar);
        ar.WriteDouble(testAmps);
        ar.WriteDouble(testedAh);
        ar.WriteInt32(penStyle);
        ar.WriteInt32(penWidth);
        ar.WriteUInt32(colour);
        // The count comes before the raw samples so that reading knows how many to take.
        ar.WriteInt32(static_cast<std::int32_t>(samples.size()));
        ar.WriteRaw(samples.Runs());
        return;
    }
    if (ar.ReadInt32() != kTestSchema) throw ArchiveException(ArchiveException::BadSchema);
    name = ar.ReadLine();
    description = ar.ReadLine();
    startTime = ar.ReadInt32();
    profile.Serialize(ar);
    testAmps = ar.ReadDouble();
    testedAh = ar.ReadDouble();
    penStyle = ar.ReadInt32();
    penWidth = ar.ReadInt32();
    colour = ar.ReadUInt32();
    const std::int32_t count = ar.ReadInt32();
    // A count of zero or below reads no sample bytes and leaves the samples as they were
    // constructed.
    if (count > 0) {
        const std::size_t n = static_cast<std::size_t>(count);
        // The count is checked against the bytes left before anything is allocated, so an
        // oversized count throws EndOfFile.
        if (n > ar.Remaining() / sizeof(Sample)) throw ArchiveException(ArchiveException::EndOfFile);
        // The samples are read straight into the set as the file lays them out, and Normalize runs
        // once after all of them are in.
        samples.AppendUnordered(n, [&ar](std::span<const std::span<char>> pieces) { ar.ReadRaw(pieces); });
        samples.Normalize();
    }
}

void TestRun::ExportCsv(std::string& out) const {
    const LocalTime t = ToLocalTime(startTime);
    // The total time is the last sample's seconds, not a sum.
    const Hms total = SplitSeconds(LastSampleSeconds());
    out += "\"Date\",\"Time\",\"Test Total Time\"\r\n";
    // The date is month/day/two-digit year.
    AppendFormat(out, "%.2d/%.2d/%.2d,%.2d:%.2d:%.2d,(hh:mm:ss): %d:%.2d:%.2d\r\n", t.month, t.day,
                 t.year % 100, t.hour, t.minute, t.second, total.h, total.m, total.s);
    out += ",,\r\n";
    out += "\"Rated Capacity\",\"Tested Capacity\"\r\n";
    AppendFormat(out, "%.1f Ah,%.1f Ah\r\n", profile.capacityAh, testedAh);
    out += ",,\r\n";
    out += "\"Test Rate\",\"Cells\",\"Type\"\r\n";
    AppendFormat(out, "%.1f Amps,%d,%s\r\n", testAmps, profile.cells, profile.TypeName());
    out += ",,\r\n";
    out += "\"Test\",\"Time\",\"Voltage\"\r\n";
    // A quote inside the name is doubled, so spreadsheets read the name back.
    std::string quoted;
    for (const char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    // Every sample row repeats the test's quoted name.
    for (const Sample& s : samples) AppendFormat(out, "\"%s\",%d,%.2f\r\n", quoted.c_str(), s.seconds, s.volts);
    out += ",,\r\n";
}

void TestRun::ReportHeader(std::string& out) const {
    const Hms total = SplitSeconds(LastSampleSeconds());
    AppendFormat(out, "Description: %s\r\n", description.c_str());
    // %x %X %Z gives the locale's date, time and time-zone name.
    AppendFormat(out, "Started At: %s\r\n", FormatLocalTime(startTime, "%x %X %Z").c_str());
    AppendFormat(out, "Discharge Rate: %.2f A\r\n", testAmps);
    AppendFormat(out, "Starting Voltage: %.2f V\r\nEnding Voltage: %.2f V\r\n", FirstVolts(), LastVolts());
    AppendFormat(out, "Total Time (hh:mm:ss): %d:%.2d:%.2d\r\n", total.h, total.m, total.s);
    // The capacity line appears only when testedAh is nonzero; LabelText does the same.
    if (testedAh != 0.0) AppendFormat(out, "Tested Capacity: %.2f Ah\r\n", testedAh);
}

std::string TestRun::ReportText() const {
    std::string out = AppStrings::kAppTitle;
    out += "\r\n";
    out += "Test Report: " + name + "\r\n\r\n";
    ReportHeader(out);
    out += "\r\n\r\n";
    out += "Time (hh:mm:ss)    Voltage (V)\r\n\r\n";
    for (const Sample& s : samples) {
        const Hms t = SplitSeconds(s.seconds);
        // Hours are padded to three places so that rows line up up to 999 hours.
        AppendFormat(out, "%3d:%.2d:%.2d            %5.2f\r\n", t.h, t.m, t.s, s.volts);
    }
    return out;
}

bool TestRun::WriteReport(const std::string& path, int& error) const {
    // The whole report is built in memory before anything is written.
    return BinaryFile::WriteAtomically(path, ReportText(), error);
}

void TestRun::LabelText(std::string& out) const {
    const LocalTime t = ToLocalTime(startTime);
    AppendFormat(out, "%s    (%.2d/%.2d/%.2d)\r\n", name.c_str(), t.month, t.day, t.year % 100);
    AppendFormat(out, "%d%s @ %.1fA\r\n", profile.cells, profile.TypeName(), testAmps);
    AppendFormat(out, "StartV: %.1f  EndV: %.1f", FirstVolts(), LastVolts());
    // The label's last line has no CR LF, so the caller decides how it ends.
    if (testedAh != 0.0) AppendFormat(out, "\r\nTested Capacity: %.2f Ah", testedAh);
}
