/*
 * Exercises CDravikDoc through the DocTest fixture: adding tests and samples, the volt and
 * amp-hour ranges, saving, closing, opening and overlaying test files, progress and cancelling
 * while reading, and failed saves. Each test drives the document through its public calls and
 * reads the effects off the fakes: the hints the view records, the host's stop count and test
 * name, the prompts shown, the dialogs requested and the files in the temporary folder. Answers
 * and chosen paths must be queued before the call that uses them; a dialog with no path queued is
 * cancelled.
 */
#include "tests/data/DocFixture.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <cmath>
#include <csignal>
#include <random>

#include "data/PlotPalette.h"
#include "data/WorkProgress.h"
#include "tests/support/Checked.h"

namespace {

using Outcome = DocumentBase::OpenOutcome;

TEST_F(DocTest, AddTestMakesTheMeasuredTest) {
    // AddTest builds the test from its arguments. The description joins cells, type, capacity and
    // current, and the per-cell cutoff is 11.4 V over 6 cells, 1.9. Volts per cell and peak
    // current take the lead-acid values, 2.0 and 35 A for 7 Ah, while the profile's name and
    // description keep their defaults. The document takes a .bt1 path in the folder, goes to the
    // head of the recent list, stays unmodified and sends one hint 0.
    ASSERT_TRUE(doc.AddTest("Pack 3", LeadAcid, 7.0f, 6, 1.0f, 11.4f, PlotPalette::kColours[1]));
    const TestRun& t = *doc.Current();
    EXPECT_EQ(t.name, "Pack 3");
    EXPECT_EQ(t.description, "6 Lead Acid cells, 7.0 Ah @ 1.00A");
    EXPECT_EQ(t.profile.name, "Untitled Battery");
    EXPECT_EQ(t.profile.description, "4 NiCd Cells");
    EXPECT_DOUBLE_EQ(t.profile.voltsPerCell, 2.0);
    EXPECT_DOUBLE_EQ(t.profile.peakCurrent, 35.0);
    EXPECT_EQ(t.cutoffOn, 1);
    EXPECT_FLOAT_EQ(static_cast<float>(t.cutoffPerCell), 1.9f);
    EXPECT_EQ(t.colour, 0x0000FFu);
    EXPECT_EQ(t.startTime, host.now);
    EXPECT_EQ(doc.GetPathName(), folder.File("Pack 3.bt1"));
    EXPECT_EQ(doc.GetTitle(), "Pack 3.bt1");
    ASSERT_FALSE(recent.Entries().empty());
    EXPECT_EQ(FIRST_OF(recent.Entries()), folder.File("Pack 3.bt1"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(view.hints, std::vector<long>{0});
}

TEST_F(DocTest, AddSampleLogsAndStopsAtTheCutoff) {
    doc.AddSample(1, 12.0);  // no current test: nothing
    EXPECT_FALSE(doc.IsModified());
    doc.AddTest("T", LeadAcid, 7.0f, 6, 2.0f, 11.4f, 0);
    // The host is set running for this document so that reaching the cutoff can stop it.
    host.running = true;
    host.runningDoc = &doc;
    doc.AddSample(1, 12.5);
    doc.AddSample(2, 12.4);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.hints, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(host.stops, 0);
    // 11.4f / 6 times 6 gives the pack cutoff, and 3600 s at 2.0 A makes testedAh 2.0. The host is
    // stopped once and an information prompt is shown.
    doc.AddSample(3600, 6 * static_cast<double>(11.4f / 6));  // exactly at the cutoff
    EXPECT_EQ(host.stops, 1);
    EXPECT_DOUBLE_EQ(doc.Current()->testedAh, 2.0);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Test Complete");
    EXPECT_EQ(prompter.shown[0].icon, Prompter::Icon::Information);
}

TEST_F(DocTest, RemoveTestByName) {
    doc.AddTest("A", NiCd, 1, 4, 1, 3.6f, 0);
    // Removing the only test is refused, and a name that matches nothing changes nothing. With
    // duplicate names only the first is removed; the current test then becomes the first one, the
    // flag stays clear, and the last hint is 0.
    doc.RemoveTestByName("A");
    EXPECT_EQ(doc.TestCount(), 1u);  // the last test stays
    doc.AddTest("B", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddTest("A", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddTest("C", NiCd, 1, 4, 1, 3.6f, 0);
    doc.RemoveTestByName("Z");
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B", "A", "C"}));
    doc.RemoveTestByName("A");  // the first of two
    EXPECT_EQ(Names(), (std::vector<std::string>{"B", "A", "C"}));
    doc.RemoveTestByName("A");
    ASSERT_EQ(Names(), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(doc.Current(), doc.Tests()[0].get());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(LAST_OF(view.hints), 0);
}

// One case: a type and cell count with a pack cutoff in volts, samples as (seconds, volts) pairs,
// and the ranges expected afterwards.
struct RangeCase {
    const char* name;
    std::int32_t type;
    std::int32_t cells;
    float cutoff;
    std::vector<std::pair<int, double>> samples;
    double minVolts, maxVolts;
    float minAh, maxAh;
};

class Ranges : public DocTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(Ranges, FollowTheSamples) {
    const RangeCase& c = GetParam();
    // Capacity and current are both 1.0, so amp-hours are seconds / 3600: 36 s is 0.01 and 72 s is
    // 0.02.
    doc.AddTest("T", c.type, 1.0f, c.cells, 1.0f, c.cutoff, 0);
    for (auto [s, v] : c.samples) doc.AddSample(s, v);
    EXPECT_NEAR(doc.MinVolts(), c.minVolts, 1e-6);
    EXPECT_NEAR(doc.MaxVolts(), c.maxVolts, 1e-6);
    EXPECT_FLOAT_EQ(doc.MinAh(), c.minAh);
    EXPECT_FLOAT_EQ(doc.MaxAh(), c.maxAh);
}

// The ceiling is cells times volts per cell, 4 × 1.35 = 5.4 or 6 × 2.0 = 12.0, unless a sample is
// higher; a sample below the floor, 0.3 under 0.45, lowers it. The maximum amp-hours never drops
// below 0.01, as the 0 s and 10 s cases show. With samples at 10 s and 3600 s the amp-hours run
// from 10/3600 to 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Ranges,
    ::testing::Values(RangeCase{"OneSampleAtZero", NiCd, 4, 3.6f, {{0, 5.0}}, 1.8, 5.4, 0.0f, 0.01f},
                      RangeCase{"At36Seconds", NiCd, 4, 3.6f, {{0, 5.0}, {36, 5.0}}, 1.8, 5.4, 0.0f, 0.01f},
                      RangeCase{"At72Seconds", NiCd, 4, 3.6f, {{0, 5.0}, {72, 5.0}}, 1.8, 5.4, 0.0f, 0.02f},
                      RangeCase{"LeadAcidFloorAndCeiling", LeadAcid, 6, 11.4f, {{10, 12.0}}, 9.4, 12.0, 0.0f, 0.01f},
                      RangeCase{"HighSampleRaisesTheCeiling", LeadAcid, 6, 11.4f, {{10, 13.1}}, 9.4, 13.1, 0.0f, 0.01f},
                      RangeCase{"SingleNiCdCell", NiCd, 1, 0.9f, {{10, 1.2}}, 0.45, 1.35, 0.0f, 0.01f},
                      RangeCase{"LowSampleLowersTheFloor", NiCd, 1, 0.9f, {{10, 0.3}, {3600, 1.0}}, 0.3, 1.35,
                                10 / 3600.0f, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// A new sample updates the ranges without a full pass; the result must be
// what the full pass gives.
TEST_F(DocTest, SampleBySampleRangesEqualTheFullComputation) {
    // A fixed seed makes the sequence repeatable, and the file opened first puts a second test
    // into the ranges.
    std::mt19937 random(3);
    ASSERT_EQ(doc.OpenDocumentFile(Write("other.bt1", FileOf({MakeRun("old", {{0, 4.0}, {500, 2.0}}, 3.0)}))),
              Outcome::Opened);
    doc.AddTest("T", NiMH, 2.0f, 4, 1.5f, 3.6f, 0);
    for (int i = 1; i < 3000; ++i) {
        // About one sample in 50 goes back to an earlier second, so out-of-order and repeated
        // times are covered. i starts at 1, so the modulus is never zero.
        const int seconds = random() % 50 == 0 ? static_cast<int>(random() % i) : i;  // repeats too
        doc.AddSample(seconds, 3.0 + (random() % 3000) / 1000.0);
        const double minV = doc.MinVolts(), maxV = doc.MaxVolts();
        const float minAh = doc.MinAh(), maxAh = doc.MaxAh();
        // The incremental values are taken before RecomputeRanges and compared exactly, since both
        // paths must give the same floating-point result.
        doc.RecomputeRanges();
        ASSERT_EQ(minV, doc.MinVolts()) << i;
        ASSERT_EQ(maxV, doc.MaxVolts()) << i;
        ASSERT_EQ(minAh, doc.MinAh()) << i;
        ASSERT_EQ(maxAh, doc.MaxAh()) << i;
    }
}

// Tests read from a file get their ranges, colours and file as they are
// read; what they end with must be what a full pass over the set gives.
TEST_F(DocTest, TestsReadGetWhatAFullPassGives) {
    const std::string a = Write("a.bt1", FileOf({MakeRun("A1", {{0, 1.3}, {7200, 1.1}}, 0.5),
                                                 MakeRun("A2", {{60, 1.4}, {120, 0.9}}, 2.0)}));
    const std::string b = Write("b.bt1", FileOf({MakeRun("B1"), MakeRun("B2", {{30, 1.6}, {36000, 0.2}}, 1.0),
                                                 MakeRun("B3", {{10, 1.2}, {20, 1.2}}, 0.1)}));
    // After each load, the ranges must equal a full recompute, test i must have palette colour i
    // and the file it came from, and the last test read must be current.
    const auto expectFullPass = [&](const std::vector<std::string>& files) {
        const double minV = doc.MinVolts(), maxV = doc.MaxVolts();
        const float minAh = doc.MinAh(), maxAh = doc.MaxAh();
        doc.RecomputeRanges();
        EXPECT_EQ(minV, doc.MinVolts());
        EXPECT_EQ(maxV, doc.MaxVolts());
        EXPECT_EQ(minAh, doc.MinAh());
        EXPECT_EQ(maxAh, doc.MaxAh());
        ASSERT_EQ(doc.TestCount(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(doc.Tests()[i]->colour, PlotPalette::ForIndex(i)) << i;
            EXPECT_EQ(doc.FileOf(doc.Tests()[i].get()), files[i]) << i;
        }
        EXPECT_EQ(doc.Current(), doc.Tests().back().get());
    };
    ASSERT_EQ(doc.OpenDocumentFile(a), Outcome::Opened);
    // A1 runs 7200 s at 0.5 A, which is 1.0 Ah and beats A2's 2.0 A for 120 s.
    EXPECT_FLOAT_EQ(doc.MaxAh(), 1.0f);
    expectFullPass({a, a});
    dialogs.Choose(b);
    ASSERT_TRUE(doc.OnFileOverlay());
    // B2's 36000 s at 1.0 A raises the maximum to 10 Ah, and its 0.2 V sample lowers the floor.
    EXPECT_FLOAT_EQ(doc.MaxAh(), 10.0f);
    EXPECT_NEAR(doc.MinVolts(), 0.2, 1e-9);
    expectFullPass({a, a, b, b, b});
    // A test of no number of amps spans no amp-hours, whatever comes after
    // it; one of -1 A spans them like any other.
    const std::string c = Write("c.bt1", FileOf({MakeRun("NaN", {{0, 1.0}, {60, 1.0}}, std::nan("")),
                                                 MakeRun("C1", {{0, 1.1}, {72000, 0.3}}, 1.0),
                                                 MakeRun("Back", {{0, 5.0}, {3600, 20.0}}, -1.0)}));
    dialogs.Choose(c);
    ASSERT_TRUE(doc.OnFileOverlay());
    // C1's 72000 s at 1.0 A gives 20 Ah. Back's 3600 s at -1 A gives -1 Ah, and its 20.0 V sample
    // sets the ceiling.
    EXPECT_FLOAT_EQ(doc.MaxAh(), 20.0f);
    EXPECT_FLOAT_EQ(doc.MinAh(), -1.0f);
    EXPECT_EQ(doc.MaxVolts(), 20.0);
    expectFullPass({a, a, b, b, b, c, c, c});
    doc.AddTest("New", NiCd, 1, 1, 1, 0.9f, 0);
    // A test added by hand belongs to no file until the set is saved; after that every test maps
    // to the saved file.
    EXPECT_EQ(doc.FileOf(doc.Current()), "");
    const std::string saved = folder.File("saved.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    for (const auto& test : doc.Tests()) EXPECT_EQ(doc.FileOf(test.get()), saved);
}

TEST_F(DocTest, NewDocumentEmptiesTheSet) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    doc.OnNewDocument();
    EXPECT_EQ(doc.TestCount(), 0u);
    EXPECT_EQ(doc.Current(), nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(host.testName, "");
    EXPECT_EQ(LAST_OF(view.hints), 0);
}

TEST_F(DocTest, SaveAlwaysAsksAndNamesTheTestAfterTheFile) {
    doc.AddTest("First", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    dialogs.Choose(folder.File("Pack 3.bt1"));
    // The dialog is shown even for a test never saved, proposing the test's name as the file name.
    // Once saved, the title drops the extension, and the current test, the host and the file all
    // take the file's name.
    ASSERT_TRUE(doc.OnFileSave());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ(dialogs.requests[0].filter, "BatteryTests (*.bt1)|*.bt1||");
    EXPECT_EQ(dialogs.requests[0].fileName, folder.File("First.bt1"));
    EXPECT_FALSE(ReadFile(folder.File("Pack 3.bt1")).empty());
    EXPECT_EQ(doc.GetTitle(), "Pack 3");
    EXPECT_EQ(host.testName, "Pack 3");
    EXPECT_EQ(doc.Current()->name, "Pack 3");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(host.folder, folder.Path().string());

    // The file holds the name the chart shows.
    EXPECT_EQ(LoadNames(folder.File("Pack 3.bt1")), std::vector<std::string>{"Pack 3"});

    // The same file again: it still asks. Cancelled, nothing changes.
    doc.SetTitle("v1.5.bt1");
    // No path is queued this time, so the dialog is cancelled. The title set just before, with its
    // extra dot, and the test name stay as they were.
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(dialogs.requests.size(), 2u);
    EXPECT_EQ(doc.GetTitle(), "v1.5.bt1");
    EXPECT_EQ(doc.Current()->name, "Pack 3");
}

// Save As follows the same rule as Save: the test takes the file's name,
// in the file and on the chart; a save that fails gives the name back.
TEST_F(DocTest, SaveAsNamesTheTestAfterTheFileToo) {
    doc.AddTest("First", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    dialogs.Choose(folder.File("Renamed.bt1"));
    ASSERT_TRUE(doc.OnFileSaveAs());
    EXPECT_EQ(doc.Current()->name, "Renamed");
    EXPECT_EQ(LoadNames(folder.File("Renamed.bt1")), std::vector<std::string>{"Renamed"});

    dialogs.Choose(folder.File("missing/Other.bt1"));
    // The folder does not exist, so the write fails, and the test and title keep the name from the
    // last good save.
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_EQ(doc.Current()->name, "Renamed");
    EXPECT_EQ(doc.GetTitle(), "Renamed");
}

TEST_F(DocTest, CancelledSaveWritesNothing) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    // No path is queued, so the dialog is cancelled and the folder stays empty.
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Closing with unsaved tests asks for a file; cancelling that keeps the tests.
TEST_F(DocTest, CloseKeepsUnsavedTestsWhenTheSaveIsCancelled) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    host.running = true;
    host.runningDoc = &doc;
    // Closing stops the running test before asking where to save; cancelling that dialog keeps the
    // test and the modified flag.
    EXPECT_FALSE(doc.OnFileClose());
    EXPECT_EQ(host.stops, 1);  // the running test stops first
    EXPECT_EQ(doc.TestCount(), 1u);
    EXPECT_TRUE(doc.IsModified());

    dialogs.Choose(folder.File("kept.bt1"));
    // With a path queued, the unsaved test is written there and the set is emptied.
    EXPECT_TRUE(doc.OnFileClose());
    EXPECT_EQ(doc.TestCount(), 0u);
    EXPECT_FALSE(ReadFile(folder.File("kept.bt1")).empty());
}

TEST_F(DocTest, OpenAfterACancelledCloseOverlaysNothing) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    const std::string other = Write("other.bt1", FileOf({MakeRun("O")}));
    // Open first closes, which asks for a save path; none is queued, so Open stops there without
    // showing its own dialog.
    EXPECT_FALSE(doc.OnFileOpenTest());
    EXPECT_EQ(Names(), std::vector<std::string>{"T"});
    EXPECT_EQ(dialogs.requests.size(), 1u);  // only the save dialog
    (void)other;
}

TEST_F(DocTest, OverlayAddsOpenReplaces) {
    const std::string a = Write("a.bt1", FileOf({MakeRun("A")}));
    const std::string b = Write("b.bt1", FileOf({MakeRun("B")}));
    dialogs.Choose(a);
    ASSERT_TRUE(doc.OnFileOverlay());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Open");
    EXPECT_TRUE(dialogs.requests[0].fileMustExist);
    EXPECT_EQ(dialogs.requests[0].filter, "BatteryTests (*.bt1)|*.bt1||");
    dialogs.Choose(b);
    ASSERT_TRUE(doc.OnFileOverlay());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    dialogs.Choose(b);
    ASSERT_TRUE(doc.OnFileOverlay());  // the document's own file: nothing happens
    EXPECT_EQ(doc.TestCount(), 2u);
    dialogs.Choose(a);
    // Open, unlike overlay, replaces the set and retitles the document. None of this prompts,
    // since the document was never modified.
    ASSERT_TRUE(doc.OnFileOpenTest());
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
    EXPECT_EQ(doc.GetTitle(), "a.bt1");
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(DocTest, OverlayOfAModifiedDocumentAsksToSave) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    const std::string a = Write("a.bt1", FileOf({MakeRun("A")}));
    prompter.answers = {Prompter::Answer::Cancel};
    dialogs.Choose(a);
    // Cancel at the save question ends the overlay before anything is read.
    EXPECT_FALSE(doc.OnFileOverlay());
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Save changes to T.bt1?");
    EXPECT_EQ(LAST_OF(prompter.shown).buttons, Prompter::Buttons::YesNoCancel);
    EXPECT_EQ(doc.TestCount(), 1u);
    prompter.answers = {Prompter::Answer::No};
    dialogs.Choose(a);
    // No skips the save and the overlay adds A. T is still in no file, so the flag stays set.
    EXPECT_TRUE(doc.OnFileOverlay());
    EXPECT_EQ(Names(), (std::vector<std::string>{"T", "A"}));
    // T is in no file yet: closing later must still ask.
    EXPECT_TRUE(doc.IsModified());
    dialogs.Choose(folder.File("both.bt1"));
    ASSERT_TRUE(doc.OnFileSave());
    EXPECT_FALSE(doc.IsModified());
    dialogs.Choose(a);
    // Once every test is in a file, overlaying from another file does not set the modified flag.
    EXPECT_TRUE(doc.OnFileOverlay());
    EXPECT_FALSE(doc.IsModified());
}

// Reports what the reader tells, and cancels at the report numbered `cancelAt`.
class CancellingProgress : public WorkProgress {
public:
    explicit CancellingProgress(std::size_t cancelAt) : m_nCancelAt(cancelAt) {}
    void Start(const std::string& what) override { started.push_back(what); }
    // Returns false on the report numbered cancelAt. With 2, the first report goes on and the
    // second cancels; with 1, the first report cancels.
    bool Report(std::size_t done, std::size_t total) override {
        reports.emplace_back(done, total);
        return reports.size() < m_nCancelAt;
    }
    void Finish() override { ++finished; }

    std::vector<std::string> started;
    std::vector<std::pair<std::size_t, std::size_t>> reports;
    int finished = 0;

private:
    std::size_t m_nCancelAt;
};

// Reading a file says how far it has come; a cancel, in an overlay or in the
// read after Open's close, leaves the document as it was, and the file stays
// a recent one.
TEST_F(DocTest, CancelledReadingLeavesTheDocumentAsItWas) {
    const std::string three = Write("three.bt1", FileOf({MakeRun("A"), MakeRun("B"), MakeRun("C")}));
    CancellingProgress complete(100);
    doc.SetProgress(&complete);
    // A limit of 100 never cancels this three-record file. It yields three reports, each with the
    // file size as total, rising to the full size, between one Start and one Finish.
    ASSERT_EQ(doc.OpenDocumentFile(three), Outcome::Opened);
    EXPECT_EQ(complete.started, std::vector<std::string>{"Opening three.bt1..."});
    EXPECT_EQ(complete.finished, 1);
    ASSERT_EQ(complete.reports.size(), 3u);
    const std::size_t size = ReadFile(three).size();
    for (const auto& [done, total] : complete.reports) EXPECT_EQ(total, size);
    EXPECT_LT(FIRST_OF(complete.reports).first, complete.reports[1].first);
    EXPECT_EQ(LAST_OF(complete.reports).first, size);

    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    prompter.answers = {Prompter::Answer::No};
    const std::vector<std::string> names = Names();
    const TestRun* current = doc.Current();
    const std::vector<long> hints = view.hints;
    const std::vector<std::string> files = recent.Entries();
    const std::string other = Write("other.bt1", FileOf({MakeRun("X"), MakeRun("Y")}));
    CancellingProgress cancel(2);
    doc.SetProgress(&cancel);
    dialogs.Choose(other);
    // Cancelled at the second report, the overlay still calls Finish once. It leaves the tests,
    // current test, title, flag, hints and recent list as captured, and the only prompt is the
    // save question.
    EXPECT_FALSE(doc.OnFileOverlay());
    EXPECT_EQ(cancel.reports.size(), 2u);
    EXPECT_EQ(cancel.finished, 1);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(doc.Current(), current);
    EXPECT_EQ(doc.GetTitle(), "T.bt1");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.hints, hints);
    EXPECT_EQ(recent.Entries(), files);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Save changes to T.bt1?"});

    // Open closes first (saved here), then the cancelled read adds nothing.
    prompter.answers = {};
    dialogs.Choose(folder.File("T.bt1"));
    ASSERT_TRUE(doc.OnFileSave());
    // The document is saved first, so Open closes without asking; the read is then cancelled at
    // its first report. That leaves an empty, unmodified document, the saved file with all four
    // names, and the other file kept off the recent list.
    CancellingProgress cancelOpen(1);
    doc.SetProgress(&cancelOpen);
    dialogs.Choose(other);
    EXPECT_FALSE(doc.OnFileOpenTest());
    EXPECT_EQ(doc.TestCount(), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(LoadNames(folder.File("T.bt1")), names);
    for (const std::string& entry : recent.Entries()) EXPECT_NE(entry, other);
}

TEST_F(DocTest, RecentFileThatIsDamagedKeepsTheChart) {
    ASSERT_EQ(doc.OpenDocumentFile(Write("good.bt1", FileOf({MakeRun("G")}))), Outcome::Opened);
    // A four-byte file that is not a test file; Add puts it at index 0 of the recent list.
    const std::string bad = Write("bad.bt1", Hex("07 00 00 00"));
    recent.Add(bad);
    // The failed open keeps the current tests, puts good.bt1 back at the head of the list and
    // shows one format prompt.
    EXPECT_FALSE(doc.OpenRecentFile(0));
    EXPECT_EQ(Names(), std::vector<std::string>{"G"});
    EXPECT_EQ(FIRST_OF(recent.Entries()), folder.File("good.bt1"));
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unexpected file format."});
}

TEST_F(DocTest, NewAsksToSaveAndSetsTheDefaultTitle) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    prompter.answers = {Prompter::Answer::Cancel};
    // Cancel at the save question keeps everything; No discards the test and restores the default
    // title "Test".
    EXPECT_FALSE(doc.OnFileNew());
    EXPECT_EQ(doc.TestCount(), 1u);
    prompter.answers = {Prompter::Answer::No};
    EXPECT_TRUE(doc.OnFileNew());
    EXPECT_EQ(doc.TestCount(), 0u);
    EXPECT_EQ(doc.GetTitle(), "Test");
}

TEST_F(DocTest, YesToSaveChangesSavesStraightToAnExistingFile) {
    const std::string path = Write("t.bt1", FileOf({MakeRun("A")}));
    ASSERT_EQ(doc.OpenDocumentFile(path), Outcome::Opened);
    doc.SetModifiedFlag(true);
    prompter.answers = {Prompter::Answer::Yes};
    // Yes on a document that already has a path saves there without a dialog, and the bytes equal
    // a fresh file of the same run.
    EXPECT_TRUE(doc.OnFileNew());
    EXPECT_TRUE(dialogs.requests.empty());
    EXPECT_EQ(ReadFile(path), FileOf({MakeRun("A")}));
}

// Saving never leaves a half-written file in place of the previous one.
TEST_F(DocTest, FailedSaveKeepsThePreviousFileAndTheModifiedFlag) {
#ifdef _WIN32
    GTEST_SKIP() << "a full disk is played by a file-size limit (setrlimit): POSIX only";
#else
    const std::string path = folder.File("t.bt1");
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string before = ReadFile(path);
    // 20000 samples make the new file too large for the 4096-byte limit set below.
    for (int i = 1; i <= 20000; ++i) doc.AddSample(i, 5.0);

    // SIGXFSZ is ignored so that writing past the limit fails the write instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit tight = original;
    tight.rlim_cur = 4096;  // a disk that fills up during the write
    setrlimit(RLIMIT_FSIZE, &tight);
    // The limit is restored before any assertion, so a failing check cannot leave it in force for
    // later tests.
    const bool saved = doc.OnSaveDocument(path);
    setrlimit(RLIMIT_FSIZE, &original);

    // The earlier file is untouched, the flag stays set, one disk-full prompt is shown, and the
    // folder holds only t.bt1.
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, "Disk full while accessing " + path + ".");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++files;
    EXPECT_EQ(files, 1u);  // no temporary file left behind
#endif
}

TEST_F(DocTest, SaveIntoAMissingFolderSaysSo) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    const std::string path = folder.File("missing/t.bt1");
    EXPECT_FALSE(doc.OnSaveDocument(path));
    // The message names the full path that was given.
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{path + " contains an incorrect path."});
}

TEST_F(DocTest, ClosingTheRunningDocumentStopsTheTest) {
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    host.running = true;
    host.runningDoc = &doc;
    // Closing the document the host reports as running stops the test once.
    doc.OnCloseDocument();
    EXPECT_EQ(host.stops, 1);
}

}  // namespace
