/*
 * Runs the command-line program as a child process on test files written in a temporary folder,
 * and checks what it prints, writes, refuses and exits with. info, export, summary and samples
 * read .bt1 files built from TestRun values, either with FileOf or with SavedFileOf, which adds
 * the extension block of per-sample extras and internal resistance. recover works on the
 * recordings that TestRecording leaves under XDG_STATE_HOME/dravik. Exit code 1 stands for an
 * unreadable or empty input and code 2 for bad arguments. Each test gets a fresh TempFolder from
 * the fixture, so file names can repeat across tests.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>

#include "data/recording/RecordingReader.h"
#include "data/recording/TestRecording.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

// Builds a run through MakeRun and gives it the description "D", so that info's description field
// has a known value to compare against.
TestRun DescribedRun(const std::string& name, std::vector<std::pair<int, double>> samples) {
    TestRun run = MakeRun(name, std::move(samples));
    run.description = "D";
    return run;
}

class FileCommands : public ::testing::Test {
protected:
    // Writes the bytes into the fixture's folder and returns the full path, so a call can be
    // passed straight into a command line.
    std::string Write(const std::string& name, const std::string& bytes) {
        WriteFile(folder.File(name), bytes);
        return folder.File(name);
    }
    TempFolder folder;
};

TEST_F(FileCommands, InfoPrintsEveryField) {
    TestRun run = DescribedRun("T1", {{0, 5.2}, {60, 5.1}});
    run.colour = 0x0000FF;
    // Only the name, the description and the colour are set here; the other expected fields are
    // whatever MakeRun and FileOf put into the file, and this test pins them down.
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "info", Write("t.bt1", FileOf({run}))});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object();
    const QJsonArray tests = root["tests"].toArray();
    ASSERT_EQ(tests.size(), 1);
    const QJsonObject t = tests[0].toObject();
    EXPECT_EQ(t["name"].toString(), "T1");
    EXPECT_EQ(t["description"].toString(), "D");
    EXPECT_EQ(t["startTime"].toInt(), 1000000000);
    EXPECT_EQ(t["testAmps"].toDouble(), 1.0);
    EXPECT_EQ(t["testedAh"].toDouble(), 0.0);
    EXPECT_EQ(t["penStyle"].toInt(), 0);
    EXPECT_EQ(t["penWidth"].toInt(), 2);
    // The colour set above, 0x0000FF, reads back as the plain integer 255.
    EXPECT_EQ(t["colour"].toInt(), 255);
    const QJsonObject p = t["profile"].toObject();
    EXPECT_EQ(p["name"].toString(), "Untitled Battery");
    EXPECT_EQ(p["description"].toString(), "4 NiCd Cells");
    EXPECT_EQ(p["type"].toInt(), 1);
    EXPECT_EQ(p["cells"].toInt(), 4);
    EXPECT_EQ(p["voltsPerCell"].toDouble(), 1.35);
    EXPECT_EQ(p["capacityAh"].toDouble(), 1.0);
    EXPECT_EQ(p["peakCurrent"].toDouble(), 20.0);
    EXPECT_EQ(p["cutoffPerCell"].toDouble(), 0.9);
    EXPECT_EQ(t["samples"].toArray(), (QJsonArray{QJsonArray{0, 5.2}, QJsonArray{60, 5.1}}));
    // No extras were set on the run, so each of the two samples gets three null slots rather than
    // a missing or shorter array.
    EXPECT_EQ(t["sampleExtras"].toArray(),
              (QJsonArray{QJsonArray{QJsonValue(), QJsonValue(), QJsonValue()},
                          QJsonArray{QJsonValue(), QJsonValue(), QJsonValue()}}));
    EXPECT_TRUE(t["internalResistance"].isNull());
}

// The extension block's values beside the samples, null where a sample has
// none; the fields of the records unchanged.
TEST_F(FileCommands, InfoAddsTheExtensionValues) {
    TestRun run = DescribedRun("T1", {{1, 5.2}, {2, 5.1}});
    run.samples.SetExtra(0, {1.25, 21.5, 30.0});
    run.samples.SetExtra(1, {1.5, SampleExtra::kAbsent, 30.5});
    run.internalResistance = 0.042;
    // Written with SavedFileOf, so the file carries the extension block that holds the extras and
    // the internal resistance; the copy below damages that block.
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "info", Write("t.bt1", SavedFileOf({run}))});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const QJsonObject t =
        QJsonDocument::fromJson(QByteArray::fromStdString(result.out)).object()["tests"].toArray()[0].toObject();
    EXPECT_EQ(t["samples"].toArray(), (QJsonArray{QJsonArray{1, 5.2}, QJsonArray{2, 5.1}}));
    EXPECT_EQ(t["sampleExtras"].toArray(),
              (QJsonArray{QJsonArray{1.25, 21.5, 30.0}, QJsonArray{1.5, QJsonValue(), 30.5}}));
    EXPECT_EQ(t["internalResistance"].toDouble(), 0.042);

    // A damaged block is news on stderr; the records' tests are all there.
    std::string damaged = SavedFileOf({run});
    // Flipping the last byte damages only the trailing block. info still exits with 0, reports the
    // damage on stderr and keeps the samples, but it drops the resistance.
    damaged.back() ^= 1;
    const std::string path = Write("d.bt1", damaged);
    const auto read = ChildProcess::Run({DRAVIK_CLI_PATH, "info", path});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.err, "dravik-cli: " + TestFileExtension::DamagedNews(path) + "\n");
    const QJsonObject d =
        QJsonDocument::fromJson(QByteArray::fromStdString(read.out)).object()["tests"].toArray()[0].toObject();
    EXPECT_EQ(d["samples"].toArray(), (QJsonArray{QJsonArray{1, 5.2}, QJsonArray{2, 5.1}}));
    EXPECT_TRUE(d["internalResistance"].isNull());
}

// Test Amps and the capacity are kept in single precision: they read as
// they were typed, not as the float's long double form.
TEST_F(FileCommands, InfoWritesSinglePrecisionValuesAsTyped) {
    TestRun run = DescribedRun("T1", {{1, 5.2}});
    // The float nearest 0.3 widens to about 0.30000001192092896 as a double. The output must still
    // show 0.3, and the same holds for a capacity of 0.2.
    run.testAmps = static_cast<float>(0.3);
    run.profile.capacityAh = static_cast<float>(0.2);
    const auto result = ChildProcess::Run({DRAVIK_CLI_PATH, "info", Write("t.bt1", FileOf({run}))});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find("\"testAmps\":0.3,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"capacityAh\":0.2,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\"voltsPerCell\":1.35,"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("[1,5.2]"), std::string::npos) << result.out;
}

TEST_F(FileCommands, InfoRefusesWhatIsNotATestFile) {
    const auto bad = ChildProcess::Run({DRAVIK_CLI_PATH, "info", Write("x.bt1", "hello, world")});
    EXPECT_EQ(bad.exitCode, 1);
    // The path is echoed as given, followed by the reason. A file that is not a test file and a
    // file that does not exist each exit with 1, while a missing argument exits with 2.
    EXPECT_EQ(bad.err, "dravik-cli: " + folder.File("x.bt1") + ": Unexpected file format.\n");
    EXPECT_TRUE(bad.out.empty());
    const auto missing = ChildProcess::Run({DRAVIK_CLI_PATH, "info", folder.File("none.bt1")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "dravik-cli: " + folder.File("none.bt1") + " was not found.\n");
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "info"}).exitCode, 2);
}

TEST_F(FileCommands, ExportWritesWhatTheExportCommandWrites) {
    const std::string a = Write("a.bt1", FileOf({DescribedRun("A", {{1, 5.0}})}));
    const std::string b = Write("b.bt1", FileOf({DescribedRun("B", {{1, 4.0}}), DescribedRun("C", {{2, 3.0}})}));
    // TZ=UTC fixes the time zone the child formats its dates in, so the CSV text does not depend
    // on the host.
    const auto csv = ChildProcess::Run({DRAVIK_CLI_PATH, "export", a, b, "-o", folder.File("all.csv")},
                                       {"TZ=UTC"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::string text = ReadFile(folder.File("all.csv"));
    // Rows follow the order of the arguments and, within a file, the order of its tests: A, then
    // B, then C. Each row ends with CRLF and quotes the name.
    EXPECT_LT(text.find("\"A\",1,5.00\r\n"), text.find("\"B\",1,4.00\r\n"));
    EXPECT_LT(text.find("\"B\",1,4.00\r\n"), text.find("\"C\",2,3.00\r\n"));
    EXPECT_EQ(text.find("\"Date\""), 0u);

    // A .txt output is a report of one test only, and here it is C, the last test across both
    // files.
    const auto txt = ChildProcess::Run({DRAVIK_CLI_PATH, "export", a, b, "-o", folder.File("last.txt")});
    ASSERT_EQ(txt.exitCode, 0) << txt.err;
    EXPECT_EQ(ReadFile(folder.File("last.txt")).find("Fennmoor - Ardan\r\nTest Report: C\r\n"), 0u);

    // A one-byte file that is not a test file fails the whole export, and no output file is left
    // behind. An unknown extension such as .pdf is an argument error with code 2.
    const auto damaged = ChildProcess::Run(
        {DRAVIK_CLI_PATH, "export", a, Write("bad.bt1", "\x02"), "-o", folder.File("no.csv")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err, "dravik-cli: " + folder.File("bad.bt1") + ": Unexpected file format.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("no.csv")));
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "export", a, "-o", folder.File("x.pdf")}).exitCode, 2);

    // Files without tests would give an empty export that passes for one.
    for (const std::string out : {"empty.csv", "empty.txt"}) {
        // A file with no tests and an empty file together make nothing to export. Both output
        // formats refuse with code 1 instead of writing a file that looks like a valid empty
        // export.
        const auto none = ChildProcess::Run(
            {DRAVIK_CLI_PATH, "export", Write("none.bt1", FileOf({})), Write("zero.bt1", ""), "-o", folder.File(out)});
        EXPECT_EQ(none.exitCode, 1) << out;
        EXPECT_EQ(none.err, "dravik-cli: " + folder.File(out) + ": the test files hold no tests; nothing was written\n");
        EXPECT_FALSE(std::filesystem::exists(folder.File(out)));
    }
}

// recover lists every recording, damaged ones too, and recovers what can be
// read; the damaged recording is set aside, not deleted.
TEST_F(FileCommands, RecoverKeepsDamagedRecordings) {
    const std::string state = folder.File("state");
    std::filesystem::create_directories(state + "/dravik");
    std::string error;
    auto recording = TestRecording::Create(state + "/dravik", MakeRun("Pack 9"), error);
    ASSERT_NE(recording, nullptr) << error;
    // Twenty-one samples are appended and flushed so that they are on disk before the file is read
    // back.
    for (int s = 1; s <= 21; ++s) recording->AppendSample(s, 12.0);
    recording->Flush();
    const std::string path = recording->Path(), id = recording->Id();
    // Ends the recording object before its file is rewritten beneath it.
    recording.reset();
    std::string bytes = ReadFile(path);
    bytes[bytes.size() - 19 * 17 + 8] ^= 0x01;  // sample 3
    WriteFile(path, bytes);
    std::string header = bytes;
    // The header copy also keeps the sample damage made above, so it too lists as damaged with 20
    // samples. The flipped early byte leaves its settings unreadable, which shows in the null name
    // and start time and in the refused recover.
    header[16] ^= 0x01;
    WriteFile(state + "/dravik/header.rec", header);
    const std::vector<std::string> env = {"XDG_STATE_HOME=" + state};

    const auto list = ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, env);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const QJsonArray listed = QJsonDocument::fromJson(QByteArray::fromStdString(list.out)).object()["recordings"].toArray();
    // The Pack 9 recording is listed first and the header copy second. Its 20 samples are the 21
    // written minus the one damaged record that was skipped.
    ASSERT_EQ(listed.size(), 2);
    const QJsonObject skipped = listed[0].toObject(), unnamed = listed[1].toObject();
    EXPECT_EQ(skipped["name"].toString(), "Pack 9");
    EXPECT_EQ(skipped["samples"].toInt(), 20);
    EXPECT_EQ(skipped["skippedRecords"].toInt(), 1);
    EXPECT_TRUE(skipped["damaged"].toBool());
    EXPECT_EQ(unnamed["id"].toString(), "header");
    EXPECT_TRUE(unnamed["name"].isNull());
    EXPECT_TRUE(unnamed["startTime"].isNull());
    EXPECT_TRUE(unnamed["damaged"].toBool());
    EXPECT_EQ(unnamed["samples"].toInt(), 20);

    const auto refused = ChildProcess::Run({DRAVIK_CLI_PATH, "recover", "header", "-o", folder.File("h.bt1")}, env);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("the test's settings cannot be read"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(folder.File("h.bt1")));

    // Recovering by id writes the readable samples to back.bt1 and exits with 0, but it warns on
    // stderr. The warning uses the singular form for one skipped record and names where the
    // original was moved.
    const auto recovered = ChildProcess::Run({DRAVIK_CLI_PATH, "recover", id, "-o", folder.File("back.bt1")}, env);
    ASSERT_EQ(recovered.exitCode, 0) << recovered.err;
    EXPECT_EQ(recovered.err, "dravik-cli recover: " + id + ": 1 damaged record was skipped. The recording is kept as " +
                                 RecordingReader::SetAsidePath(path) + "\n");
    const auto info = ChildProcess::Run({DRAVIK_CLI_PATH, "info", folder.File("back.bt1")});
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(info.out)).object()["tests"][0]["samples"].toArray().size(),
              20);
    // The original path is gone, but its bytes survive unchanged at the set-aside path, and a
    // later listing marks the recording as setAside.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(RecordingReader::SetAsidePath(path)), bytes);
    const auto after = ChildProcess::Run({DRAVIK_CLI_PATH, "recover"}, env);
    EXPECT_NE(after.out.find("\"setAside\":true"), std::string::npos) << after.out;
}

// The hand-computed table of two tests, read back from summary's JSON and
// CSV and from samples' CSV with Python's own json and csv modules. Cell A
// kept its current, temperatures and resistance; Cell B only its volts.
TEST_F(FileCommands, SummaryAndSamplesReadBackInPython) {
    // The byte 0xE4 is Windows-1252 for ä, and the script expects it back as UTF-8. The file name
    // "b,1.bt1" and the name 'Cell, "B"' test CSV quoting.
    TestRun a = MakeRun("Zelle \xE4", {{1, 12.0}, {2, 11.0}, {4, 10.0}}, 2.0);  // Windows-1252 bytes
    a.profile.capacityAh = 2.0;
    a.samples.SetExtra(0, {2.1, 20.0, 30.0});
    a.samples.SetExtra(1, {1.9, SampleExtra::kAbsent, 31.0});
    a.samples.SetExtra(2, {2.0, 25.0, 32.0});
    a.internalResistance = 0.05;
    TestRun b = MakeRun("Cell, \"B\"", {{10, 6.0}, {20, 6.0}}, 1.5);
    b.profile.capacityAh = 1.0;
    const std::string fileA = Write("a.bt1", SavedFileOf({a}));
    const std::string fileB = Write("b,1.bt1", SavedFileOf({b}));

    const auto json = ChildProcess::Run({DRAVIK_CLI_PATH, "summary", fileA, fileB});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto csv = ChildProcess::Run({DRAVIK_CLI_PATH, "summary", fileA, fileB, "--csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const std::string samples = folder.File("samples.csv");
    const auto rows = ChildProcess::Run({DRAVIK_CLI_PATH, "samples", fileA, fileB, "-o", samples});
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_TRUE(json.err.empty() && csv.err.empty() && rows.err.empty()) << json.err << csv.err << rows.err;
    const std::string summaryJson = Write("summary.json", json.out);
    const std::string summaryCsv = Write("summary.csv", csv.out);

    // Worked numbers for A: amp-hours use testAmps times the elapsed seconds, 4 s × 2.0 A / 3600.
    // Watt-hours use each sample's measured amps over the time since the previous sample, with the
    // first sample counting from 0. For A that is 12×2.1×1 + 11×1.9×1 + 10×2.0×2, all over 3600. B
    // has no measured amps, so testAmps 1.5 stands in. maxBatteryC is the larger of 20 and 25, and
    // it is null for B.
    const char* script = R"(
import csv, json, math, sys
summary_json, summary_csv, samples_csv, a, b = sys.argv[1:]
keys = ["file", "name", "startTime", "seconds", "testAmps", "ampHours", "wattHours", "averageVolts",
        "ratedPercent", "internalResistance", "maxBatteryC"]
wh_a = (12 * 2.1 * 1 + 11 * 1.9 * 1 + 10 * 2.0 * 2) / 3600
expected = [
    dict(file=a, name="Zelle \u00e4", startTime=1000000000, seconds=4, testAmps=2.0, ampHours=4 * 2.0 / 3600,
         wattHours=wh_a, averageVolts=(12 + 11 + 10 * 2) / 4, ratedPercent=4 * 2.0 / 3600 / 2.0 * 100,
         internalResistance=0.05, maxBatteryC=25.0, meanCRate=(2.1 + 1.9 + 2.0 * 2) / 4 / 2.0),
    dict(file=b, name='Cell, "B"', startTime=1000000000, seconds=20, testAmps=1.5, ampHours=20 * 1.5 / 3600,
         wattHours=(6 * 1.5 * 10 * 2) / 3600, averageVolts=6.0, ratedPercent=20 * 1.5 / 3600 * 100,
         internalResistance=None, maxBatteryC=None, meanCRate=1.5),
]
def same(got, want, where):
    if want is None or isinstance(want, str):
        assert got == want, (where, got, want)
    else:
        assert math.isclose(float(got), want, rel_tol=1e-12), (where, got, want)

tests = json.load(open(summary_json, encoding="utf-8"))["tests"]
assert len(tests) == 2, tests
for test, want in zip(tests, expected):
    assert list(test)[:len(keys)] == keys, list(test)
    for key, value in want.items():
        same(test[key], value, "json " + key)
    assert isinstance(test["startTime"], int) and isinstance(test["seconds"], int)

with open(summary_csv, newline="", encoding="utf-8") as f:
    table = list(csv.DictReader(f))
assert len(table) == 2, table
for row, test in zip(table, tests):
    assert list(row)[:len(keys)] == keys, list(row)
    for key, value in test.items():
        # The same text as the JSON's numbers, so the same values exactly.
        same(None if row[key] == "" else (row[key] if isinstance(value, str) else float(row[key])),
             None if value is None else (value if isinstance(value, str) else float(value)), "csv " + key)

with open(samples_csv, newline="", encoding="utf-8") as f:
    lines = list(csv.reader(f))
assert lines[0] == ["file", "test", "seconds", "volts", "amps", "ampHours", "wattHours", "batteryC"], lines[0]
rows = [[None if v == "" else v for v in line] for line in lines[1:]]
want = [
    [a, "Zelle \u00e4", 1, 12.0, 2.1, 2.0 / 3600, 12 * 2.1 / 3600, 20.0],
    [a, "Zelle \u00e4", 2, 11.0, 1.9, 4.0 / 3600, (12 * 2.1 + 11 * 1.9) / 3600, None],
    [a, "Zelle \u00e4", 4, 10.0, 2.0, 8.0 / 3600, wh_a, 25.0],
    [b, 'Cell, "B"', 10, 6.0, None, 15.0 / 3600, 90.0 / 3600, None],
    [b, 'Cell, "B"', 20, 6.0, None, 30.0 / 3600, 180.0 / 3600, None],
]
assert len(rows) == len(want), rows
for row, values in zip(rows, want):
    for got, value, key in zip(row, values, lines[0]):
        same(got, value, "samples " + key)
# A test's last row sums to its summary's watt-hours.
assert float(rows[2][6]) == tests[0]["wattHours"] and float(rows[4][6]) == tests[1]["wattHours"]
print("read back")
)";
    // The arguments after the script are read back by the script in the same order: the two
    // summaries, the samples CSV, then the two test files.
    const auto python =
        ChildProcess::Run({"/usr/bin/env", "python3", "-c", script, summaryJson, summaryCsv, samples, fileA, fileB});
    EXPECT_EQ(python.exitCode, 0) << python.err;
    // The exact output "read back" shows the script reached its last line, because any failed
    // assert exits with a nonzero code before printing it.
    EXPECT_EQ(python.out, "read back\n");
}

TEST_F(FileCommands, SummaryAndSamplesRefuseWhatTheyCannotRead) {
    const std::string good = Write("good.bt1", FileOf({MakeRun("A", {{1, 5.0}})}));
    // One unreadable file among good ones fails summary with code 1, and no partial JSON appears
    // on stdout.
    const auto bad = ChildProcess::Run({DRAVIK_CLI_PATH, "summary", good, Write("bad.bt1", "\x02")});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "dravik-cli: " + folder.File("bad.bt1") + ": Unexpected file format.\n");
    EXPECT_TRUE(bad.out.empty());
    // A missing input also fails samples, and the output CSV is not created.
    const auto none = ChildProcess::Run({DRAVIK_CLI_PATH, "samples", good, folder.File("none.bt1"), "-o",
                                         folder.File("s.csv")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("s.csv")));
    // Argument errors exit with 2: summary with no files, samples without -o, and samples asked to
    // write anything other than .csv.
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "summary"}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "samples", good}).exitCode, 2);
    EXPECT_EQ(ChildProcess::Run({DRAVIK_CLI_PATH, "samples", good, "-o", folder.File("s.txt")}).exitCode, 2);
}

}  // namespace
