/*
 * Tests the bt1 file format through the document fixture. A fixed 151-byte example must equal what
 * FileOf writes, and it must come back unchanged after an open and a save. Damaged files are
 * refused and leave the open document as it was. Files that are odd but readable (a negative
 * sample count, repeated seconds, a zero-length file, line breaks in texts, overlong names) each
 * load in one defined way. Loaded tests take palette colours by their position, whatever colour
 * the file stores.
 */
#include "tests/data/DocFixture.h"

#include <cstring>

#include "data/PlotPalette.h"
#include "tests/support/Checked.h"

namespace {

// The expected image of the run built in WorkedExampleByteForByte: hex fields between
// newline-ended text lines, so any change in the writer's layout or field order shows as a
// mismatch.
std::string WorkedExample() {
    return Hex("01 00 00 00 01 00 00 00 04 00 00 00") + "T1\nD\n" + Hex("00 CA 9A 3B 02 00 00 00") +
           "Untitled Battery\n4 NiCd Cells\n" +
           Hex("01 00 00 00 04 00 00 00 9A 99 99 99 99 99 F5 3F 00 00 00 00 00 00 F0 3F"
               "00 00 00 00 00 00 34 40 CD CC CC CC CC CC EC 3F"
               "00 00 00 00 00 00 F0 3F 00 00 00 00 00 00 00 00 00 00 00 00 02 00 00 00"
               "00 00 00 00 02 00 00 00 00 00 00 00 CD CC CC CC CC CC 14 40"
               "3C 00 00 00 66 66 66 66 66 66 14 40");
}

TEST_F(DocTest, WorkedExampleByteForByte) {
    TestRun run = MakeRun("T1", {{60, 5.1}, {0, 5.2}});
    run.description = "D";
    const std::string bytes = FileOf({run});
    // The length is checked first, so a layout change is reported as a size difference before the
    // long byte comparison.
    ASSERT_EQ(bytes.size(), 151u);
    EXPECT_EQ(bytes, WorkedExample());

    ASSERT_EQ(doc.OpenDocumentFile(Write("ex.bt1", bytes)), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(doc.TestCount(), 1u);
    const TestRun& t = *doc.Current();
    EXPECT_EQ(t.name, "T1");
    EXPECT_EQ(t.startTime, 1000000000);
    EXPECT_EQ(t.profile.description, "4 NiCd Cells");
    EXPECT_EQ(t.cutoffOn, 0);  // not stored: the default constructor's values
    EXPECT_DOUBLE_EQ(t.cutoffPerCell, 0.675);
    EXPECT_EQ(doc.GetTitle(), "ex.bt1");
    // Opening a file names the document after the file and leaves it unmodified.
    EXPECT_FALSE(doc.IsModified());

    const std::string again = folder.File("again.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(again));
    // A byte-for-byte equal save shows the reader keeps every field the writer stores.
    EXPECT_EQ(ReadFile(again), bytes);
}

// With no tests the file is only the leading word that DocumentSchema2 patches, followed by a zero
// test count; reading it back gives no tests.
TEST_F(DocTest, EmptySetIsEightBytes) {
    const std::string path = folder.File("empty.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadFile(path), Hex("01 00 00 00 00 00 00 00"));
    ASSERT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
    EXPECT_EQ(doc.TestCount(), 0u);
}

// A named change applied to a good two-test file, each producing a file the reader must refuse.
struct Damage {
    const char* name;
    std::function<std::string(std::string)> apply;
};

class DamagedFile : public DocTest, public ::testing::WithParamInterface<Damage> {};

// A damaged file adds nothing and takes nothing away.
TEST_P(DamagedFile, IsRejectedAndTheChartStays) {
    // A one-test document is opened first, so there is state that a failed open must leave alone.
    ASSERT_EQ(doc.OpenDocumentFile(Write("before.bt1", FileOf({MakeRun("A", {{1, 5.0}})}))),
              DocumentBase::OpenOutcome::Opened);
    // The modified flag makes opening another file ask about saving, and it must still be set
    // after the failure.
    doc.SetModifiedFlag(true);
    const std::string good = FileOf({MakeRun("B", {{1, 4.0}, {2, 3.9}}), MakeRun("C", {{1, 4.0}})});
    const std::string path = Write("damaged.bt1", GetParam().apply(good));
    // Answering No lets the open go on to the damaged file without saving.
    prompter.answers = {Prompter::Answer::No};  // "Save changes to before.bt1?"
    EXPECT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Failed);
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "before.bt1");
    // The format error is the last message shown, after the save prompt.
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Unexpected file format.");
}

// Overwrites bytes in place rather than inserting, so the file keeps its length whenever the patch
// fits inside it.
std::string Patch(std::string bytes, std::size_t at, const std::string& with) {
    bytes.replace(at, with.size(), with);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        Damage{"DocumentSchema2", [](std::string b) { return Patch(b, 0, Hex("02")); }},
        Damage{"SecondRecordSchema3",
               [](std::string b) {
                   // The four bytes just before a record's name are taken as that record's schema
                   // word; writing 03 changes only its first byte.
                   const auto second = b.find("C\n") - 4;
                   return Patch(b, second, Hex("03"));
               }},
        Damage{"ProfileSchema3", [](std::string b) { return Patch(b, b.find("Untitled") - 4, Hex("03")); }},
        Damage{"EndsInsideSamples", [](std::string b) { return b.substr(0, b.size() - 5); }},
        Damage{"EndsInsideAName", [](std::string b) { return b.substr(0, b.find("C\n") + 1); }},
        Damage{"LineTooLong",
               [](std::string b) { return b.replace(b.find("B\n"), 1, std::string(1024, 'B')); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocTest, NegativeSampleCountAndRepeatedSeconds) {
    std::string bytes = FileOf({MakeRun("A", {}), MakeRun("B", {})});
    // A's count (the 4 bytes before B's record) becomes -1.
    const auto b = bytes.find("B\n") - 4;
    // The word before B's schema word is A's sample count; -1 must read as no samples rather than
    // failing.
    bytes = Patch(bytes, b - 4, Hex("FF FF FF FF"));
    // B gets two pairs under the same second.
    bytes = Patch(bytes, bytes.size() - 4, Hex("02 00 00 00"));
    // Two pairs of a 32-bit second and a double volts under the same second: loading keeps only
    // the later 2.5 V, just as SampleSet::Insert replaces a sample at an existing second.
    Archive pairs;
    pairs.WriteInt32(7);
    pairs.WriteDouble(1.5);
    pairs.WriteInt32(7);
    pairs.WriteDouble(2.5);
    bytes += pairs.Bytes();
    ASSERT_EQ(doc.OpenDocumentFile(Write("odd.bt1", bytes)), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(doc.Tests()[0]->samples.empty());
    ASSERT_EQ(doc.Tests()[1]->samples.size(), 1u);
    EXPECT_DOUBLE_EQ(FIRST_OF(doc.Tests()[1]->samples).volts, 2.5);
}

TEST_F(DocTest, LoadedTestsTakePaletteColoursByPosition) {
    std::vector<TestRun> three = {MakeRun("1"), MakeRun("2"), MakeRun("3")};
    // Every stored colour is the same, which shows that loading ignores it.
    for (TestRun& r : three) r.colour = 0x123456;
    ASSERT_EQ(doc.OpenDocumentFile(Write("a.bt1", FileOf(three))), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(doc.TestCount(), 3u);
    // After loading, the current test is the last one read.
    EXPECT_EQ(doc.Current(), doc.Tests()[2].get());
    // A second open adds its tests to those already loaded, and the colours carry on by position
    // across both files.
    ASSERT_EQ(doc.OpenDocumentFile(Write("b.bt1", FileOf(three))), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(doc.TestCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(doc.Tests()[i]->colour, PlotPalette::kColours[i]) << i;
    EXPECT_EQ(PlotPalette::kColours[4], 0x00800080u);  // (128, 0, 128)
    EXPECT_EQ(LAST_OF(view.hints), 0);
}

// An empty file opens as a document with no tests and no message, unlike a file cut short inside a
// record.
TEST_F(DocTest, ZeroLengthFileHoldsNoTests) {
    ASSERT_EQ(doc.OpenDocumentFile(Write("zero.bt1", "")), DocumentBase::OpenOutcome::Opened);
    EXPECT_EQ(doc.TestCount(), 0u);
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(doc.GetTitle(), "zero.bt1");
}

TEST_F(DocTest, MissingFileLeavesTheDocument) {
    const std::string path = folder.File("nothere.bt1");
    EXPECT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Failed);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].text, path + " was not found.");
    // A missing file shows one message and keeps the document's previous title.
    EXPECT_EQ(doc.GetTitle(), "Test");
}

// A name or description with a line break would cut its line in two.
TEST_F(DocTest, LineBreaksInTextsAreWrittenAsBlanks) {
    // On writing, each line break becomes a blank, so "\r\n" gives two blanks and the line count
    // of the record stays the same.
    doc.AddTest("two\nlines", LeadAcid, 7, 6, 1, 11.4f, 0);
    doc.Current()->description = "x\r\ny";
    const std::string path = folder.File("breaks.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.OnNewDocument();
    ASSERT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(doc.TestCount(), 1u);
    EXPECT_EQ(doc.Current()->name, "two lines");
    EXPECT_EQ(doc.Current()->description, "x  y");
    // The profile line after the texts still reads correctly, so no line was split.
    EXPECT_EQ(doc.Current()->profile.cells, 6);
}

TEST_F(DocTest, OverlongNameIsCutAndStillReadable) {
    // The writer cuts the name to 1023 characters, the longest line the reader accepts; the
    // LineTooLong case shows that a 1024-character line is refused.
    doc.AddTest(std::string(2000, 'n'), NiMH, 2, 4, 1, 3.6f, 0);
    const std::string path = folder.File("long.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.OnNewDocument();
    ASSERT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
    EXPECT_EQ(doc.Current()->name, std::string(1023, 'n'));
}

}  // namespace
