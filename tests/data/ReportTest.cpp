/*
 * Tests the text a test run produces (CSV block, printed report, label) and the document's export
 * command that writes them. A global environment fixes the time zone and the C locale before any
 * test runs, so dates and numbers come out alike on every machine. Pack3 builds the worked run
 * most tests compare against. The export tests run through the DocTest fixture's document,
 * dialogs, host and prompter, and check both the dialog request and the file written.
 */
#include "tests/data/DocFixture.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace {

// Central European time, without needing the time-zone database.
class LocalTimeZone : public ::testing::Environment {
public:
    void SetUp() override {
#ifdef _WIN32
        // Its C library knows no rules after the names: summer time by its
        // own rules, which agree on the dates the tests use.
        _putenv_s("TZ", "CET-1CEST");
        _tzset();
#else
        // POSIX rule: one hour ahead of UTC, summer time from the last Sunday of March to the last
        // Sunday of October at 03:00.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
#endif
        // The "C" locale keeps a point as the decimal separator in every formatted number.
        std::setlocale(LC_ALL, "C");
    }
};
// Registered during static initialisation so it runs before the first test; gtest owns and deletes
// the environment.
const auto* const kZone = ::testing::AddGlobalTestEnvironment(new LocalTimeZone);

// 9 September 2001 03:46:40 local time.
constexpr std::int32_t kStart = 1000000000;

TestRun Pack3() {
    // The last sample at 3725 seconds is 1 h 2 min 5 s, the total time printed as 1:02:05.
    TestRun run = MakeRun("Pack 3", {{0, 12.71}, {3725, 10.52}}, 2.0);
    run.startTime = kStart;
    run.description = "6 Lead Acid cells, 7.0 Ah @ 2.00A";
    run.profile.type = LeadAcid;
    run.profile.cells = 6;
    run.profile.capacityAh = 7.0;
    // Printed with one decimal in the CSV (2.1 Ah) and two in the report (2.07 Ah).
    run.testedAh = 2.07;
    return run;
}

TEST(CsvExport, BlockOfATest) {
    std::string out;
    Pack3().ExportCsv(out);
    // Lines end in CRLF, and each block of lines is closed by a ",," separator row.
    EXPECT_EQ(out,
              "\"Date\",\"Time\",\"Test Total Time\"\r\n"
              "09/09/01,03:46:40,(hh:mm:ss): 1:02:05\r\n"
              ",,\r\n"
              "\"Rated Capacity\",\"Tested Capacity\"\r\n"
              "7.0 Ah,2.1 Ah\r\n"
              ",,\r\n"
              "\"Test Rate\",\"Cells\",\"Type\"\r\n"
              "2.0 Amps,6,Lead Acid\r\n"
              ",,\r\n"
              "\"Test\",\"Time\",\"Voltage\"\r\n"
              "\"Pack 3\",0,12.71\r\n"
              "\"Pack 3\",3725,10.52\r\n"
              ",,\r\n");
}

TEST(CsvExport, NoSamplesShortTotalsAndQuotes) {
    TestRun empty = MakeRun("E");
    std::string out;
    empty.ExportCsv(out);
    // With no samples the total time is zero and the Time/Voltage header is followed straight by
    // the closing separator.
    EXPECT_NE(out.find("(hh:mm:ss): 0:00:00\r\n"), std::string::npos);
    const std::string tail = ",,\r\n\"Test\",\"Time\",\"Voltage\"\r\n,,\r\n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);

    TestRun quoted = MakeRun("12\" pack", {{59, 1.0}});
    out.clear();
    quoted.ExportCsv(out);
    EXPECT_NE(out.find("(hh:mm:ss): 0:00:59\r\n"), std::string::npos);
    // A quote inside the name is doubled within its quoted field; volts get two decimals.
    EXPECT_NE(out.find("\"12\"\" pack\",59,1.00\r\n"), std::string::npos);
}

TEST(TextReport, OfTheWorkedExample) {
    // 1000000000 is 01:46:40 UTC; September falls in summer time, so +2 hours gives 03:46:40 CEST.
    EXPECT_EQ(Pack3().ReportText(),
              "Fennmoor - Ardan\r\n"
              "Test Report: Pack 3\r\n"
              "\r\n"
              "Description: 6 Lead Acid cells, 7.0 Ah @ 2.00A\r\n"
              "Started At: 09/09/01 03:46:40 CEST\r\n"
              "Discharge Rate: 2.00 A\r\n"
              "Starting Voltage: 12.71 V\r\n"
              "Ending Voltage: 10.52 V\r\n"
              "Total Time (hh:mm:ss): 1:02:05\r\n"
              "Tested Capacity: 2.07 Ah\r\n"
              "\r\n\r\n"
              "Time (hh:mm:ss)    Voltage (V)\r\n"
              "\r\n"
              "  0:00:00            12.71\r\n"
              "  1:02:05            10.52\r\n");
}

TEST(TextReport, EdgesOfTheHeaderAndTable) {
    TestRun run = MakeRun("R");
    std::string header;
    run.ReportHeader(header);
    EXPECT_NE(header.find("Starting Voltage: 0.00 V\r\nEnding Voltage: 0.00 V\r\n"), std::string::npos);
    EXPECT_NE(header.find("Total Time (hh:mm:ss): 0:00:00\r\n"), std::string::npos);
    // A tested capacity of zero leaves the line out entirely.
    EXPECT_EQ(header.find("Tested Capacity"), std::string::npos);
    EXPECT_EQ(run.ReportText().substr(run.ReportText().size() - 4), "\r\n\r\n");

    run.testedAh = 0.004;
    // 3600061 seconds prints as 1000:01:01: the hours field widens rather than wrapping.
    run.samples.Insert(1000 * 3600 + 61, 9.5);
    run.samples.Insert(5, 9.5);
    const std::string text = run.ReportText();
    EXPECT_NE(text.find("Tested Capacity: 0.00 Ah\r\n"), std::string::npos);
    EXPECT_NE(text.find("  0:00:05             9.50\r\n"), std::string::npos);
    EXPECT_NE(text.find("1000:01:01             9.50\r\n"), std::string::npos);
}

TEST(LabelText, LinesOfALabel) {
    std::string label;
    Pack3().LabelText(label);
    EXPECT_EQ(label, "Pack 3    (09/09/01)\r\n6Lead Acid @ 2.0A\r\nStartV: 12.7  EndV: 10.5\r\nTested Capacity: 2.07 Ah");

    TestRun plain = MakeRun("P", {{1, 5.2}});
    std::tm march{};
    // tm_year counts from 1900 and tm_mon from zero: noon, 1 March 2004, with mktime deciding
    // summer time.
    march.tm_year = 104;
    march.tm_mon = 2;
    march.tm_mday = 1;
    march.tm_hour = 12;
    march.tm_isdst = -1;
    plain.startTime = static_cast<std::int32_t>(std::mktime(&march));
    label.clear();
    plain.LabelText(label);
    // A run from MakeRun alone gives 4 NiCd cells at 1.0 A, and without a tested capacity the
    // label has no fourth line.
    EXPECT_EQ(label, "P    (03/01/04)\r\n4NiCd @ 1.0A\r\nStartV: 5.2  EndV: 5.2");
}

struct ExportCase {
    const char* name;
    std::string chosen;
    int filter;
    std::string written;
    bool csv;
};

class ExportRule : public DocTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportRule, ChoosesTheLayout) {
    ASSERT_EQ(doc.OpenDocumentFile(Write("t.bt1", FileOf({MakeRun("A", {{1, 5.0}}), Pack3()}))),
              DocumentBase::OpenOutcome::Opened);
    host.folder = "/elsewhere";
    // Filter 1 is the CSV entry and 2 the text entry, in the order of the filter string below.
    dialogs.Choose(folder.File(GetParam().chosen), GetParam().filter);
    ASSERT_TRUE(doc.OnFileExport());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    ASSERT_EQ(doc.TestCount(), 2u);
    EXPECT_EQ(dialogs.requests[0].fileName, "t");
    EXPECT_EQ(dialogs.requests[0].filter, "Comma-Separated Values (*.csv)|*.csv|Text Files (*.txt)|*.txt||");
    EXPECT_EQ(dialogs.requests[0].defaultExtension, "");
    EXPECT_TRUE(dialogs.requests[0].overwritePrompt);
    const std::string written = ReadFile(folder.File(GetParam().written));
    // CSV writes the block of every test in document order; text writes only the current test's
    // report.
    if (GetParam().csv) {
        std::string expected;
        doc.Tests()[0]->ExportCsv(expected);
        doc.Tests()[1]->ExportCsv(expected);
        EXPECT_EQ(written, expected);
    } else {
        EXPECT_EQ(written, doc.Current()->ReportText());
    }
    // The remembered folder and the modified flag are left as they were by an export.
    EXPECT_EQ(host.folder, "/elsewhere");
    EXPECT_FALSE(doc.IsModified());
}

// A name without an extension takes the filter's; a .csv name means CSV whatever the filter; the
// CSV filter means CSV whatever the extension; any other extension is kept as chosen.
INSTANTIATE_TEST_SUITE_P(Cases, ExportRule,
                         ::testing::Values(ExportCase{"CsvFilter", "results", 1, "results.csv", true},
                                           ExportCase{"TextFilter", "results", 2, "results.txt", false},
                                           ExportCase{"CsvExtensionWins", "results.csv", 2, "results.csv", true},
                                           ExportCase{"CsvFilterWins", "results.txt", 1, "results.txt", true},
                                           ExportCase{"OtherExtension", "results.dat", 2, "results.dat", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocTest, ExportAsTextWithoutACurrentTestWritesNothing) {
    // A text export with no current test still reports success but creates no file.
    EXPECT_TRUE(doc.ExportTo(folder.File("none"), 2));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(DocTest, ExportIntoAMissingFolderSaysSo) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    EXPECT_FALSE(doc.ExportTo(folder.File("no/such.csv"), 1));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, folder.File("no/such.csv") + " contains an incorrect path.");
}

}  // namespace
