#include "tests/data/DocFixture.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "data/Crc32.h"
#include "data/TestFileExtension.h"
#include "tests/support/Checked.h"

namespace {

constexpr double kAbsent = SampleExtra::kAbsent;

// A measured test: amps and temperatures on every sample but the battery
// temperature of the second (its probe was out), and its resistance.
TestRun Measured(const std::string& name) {
    TestRun run = MakeRun(name, {{1, 12.6}, {2, 12.5}, {3, 12.4}}, 1.5);
    run.samples.SetExtra(0, {1.52, 21.5, 30.25});
    run.samples.SetExtra(1, {1.49, kAbsent, 30.5});
    run.samples.SetExtra(2, {1.5, 22.0, 31.0});
    run.internalResistance = 0.0257;
    return run;
}

// The Part's bytes of the runs, and the bytes a save of them adds.
std::string RecordsOf(const std::vector<const TestRun*>& runs) {
    std::vector<TestRun> copies;
    for (const TestRun* run : runs) copies.push_back(*run);
    return FileOf(copies);
}

std::string BlockOf(const std::vector<const TestRun*>& runs) {
    std::vector<std::unique_ptr<TestRun>> owned;
    for (const TestRun* run : runs) owned.push_back(std::make_unique<TestRun>(*run));
    return TestFileExtension::Block(owned);
}

// A double read back: NaN stays NaN.
void ExpectSame(double actual, double expected, const std::string& what) {
    if (std::isnan(expected)) EXPECT_TRUE(std::isnan(actual)) << what << " is " << actual;
    else EXPECT_EQ(actual, expected) << what;
}

void ExpectExtras(const TestRun& actual, const TestRun& expected) {
    ASSERT_EQ(actual.samples.size(), expected.samples.size());
    EXPECT_EQ(actual.samples.HasExtras(), expected.samples.HasExtras()) << actual.name;
    for (std::size_t i = 0; i < expected.samples.size(); ++i) {
        const SampleExtra a = actual.samples.Extra(i), e = expected.samples.Extra(i);
        const std::string at = actual.name + " sample " + std::to_string(i);
        ExpectSame(a.amps, e.amps, at + " amps");
        ExpectSame(a.batteryC, e.batteryC, at + " battery");
        ExpectSame(a.deviceC, e.deviceC, at + " device");
    }
    EXPECT_EQ(actual.internalResistance, expected.internalResistance) << actual.name;
}

// Saved and opened again, the extras come back as they were; the file is
// the Part's bytes with the block after them, so that any reader of the
// records alone reads exactly the tests it always did.
TEST_F(DocTest, ExtensionBlockRoundTripsAfterThePartsBytes) {
    const TestRun measured = Measured("Cell 1");
    TestRun plain = MakeRun("Cell 2", {{1, 12.0}, {2, 11.9}});
    TestRun resistanceOnly = MakeRun("Cell 3", {});
    resistanceOnly.internalResistance = 0.5;
    std::string bytes = RecordsOf({&measured, &plain, &resistanceOnly});
    const std::size_t partBytes = bytes.size();
    bytes += BlockOf({&measured, &plain, &resistanceOnly});
    ASSERT_EQ(doc.OpenDocumentFile(Write("in.bt1", bytes)), DocumentBase::OpenOutcome::Opened);
    ASSERT_EQ(doc.TestCount(), 3u);
    ExpectExtras(*doc.Tests()[0], measured);
    ExpectExtras(*doc.Tests()[1], plain);
    ExpectExtras(*doc.Tests()[2], resistanceOnly);
    EXPECT_TRUE(host.statusNews.empty());

    const std::string saved = folder.File("out.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(saved));
    const std::string again = ReadFile(saved);
    // Colours are the palette's on loading: the Part's bytes are compared
    // with those of the loaded tests.
    std::vector<const TestRun*> loaded;
    for (const auto& t : doc.Tests()) loaded.push_back(t.get());
    ASSERT_GT(again.size(), partBytes);
    EXPECT_EQ(again.substr(0, partBytes), RecordsOf(loaded));
    EXPECT_EQ(again.substr(partBytes, 8), "DRVKXTRA");
    EXPECT_EQ(again.substr(partBytes), BlockOf(loaded));

    // A reader of the records alone: the same tests, and the block unread.
    Archive ar(again);
    ASSERT_EQ(TestFileReader::ReadHeader(ar), 3);
    for (int i = 0; i < 3; ++i) TestRun().Serialize(ar);
    EXPECT_EQ(ar.Remaining(), again.size() - partBytes);
}

// Measured in this program or read from a file, tests without anything
// extra are saved exactly as the Part writes them.
TEST_F(DocTest, NothingExtraSavesThePartsBytes) {
    doc.AddTest("plain", LeadAcid, 7, 6, 1, 11.4f, 0);
    doc.AddSample(1, 12.5);
    doc.AddSample(2, 12.4, SampleExtra{});
    const std::string path = folder.File("plain.bt1");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes, RecordsOf({doc.Current()}));
    EXPECT_EQ(bytes.find("DRVKXTRA"), std::string::npos);

    doc.OnNewDocument();
    ASSERT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
    ASSERT_TRUE(doc.OnSaveDocument(folder.File("again.bt1")));
    EXPECT_EQ(ReadFile(folder.File("again.bt1")), bytes);
}

// What AddSample is given is kept with its second, absent values absent.
TEST_F(DocTest, LoggedSamplesKeepTheirExtras) {
    doc.AddTest("logged", LeadAcid, 7, 6, 1, 11.4f, 0);
    doc.AddSample(1, 12.5, {1.01, kAbsent, 28.0});
    doc.AddSample(2, 12.4, {0.99, 22.5, 28.5});
    const SampleSet& samples = doc.Current()->samples;
    ASSERT_TRUE(samples.HasExtras());
    EXPECT_EQ(samples.Extra(0).amps, 1.01);
    EXPECT_TRUE(std::isnan(samples.Extra(0).batteryC));
    EXPECT_EQ(samples.Extra(1).batteryC, 22.5);
}

// Whatever follows the last record, the tests read as their records say;
// only a block of ours that is damaged is news, and once.
TEST_F(DocTest, UnknownDamagedOrMismatchedBlocksLeaveThePartsData) {
    const TestRun measured = Measured("Cell 1");
    const std::string records = RecordsOf({&measured});
    const std::string block = BlockOf({&measured});
    // A block with a valid CRC over other contents.
    const auto resealed = [](std::string b, std::size_t at, const std::string& with) {
        b.replace(at, with.size(), with);
        const std::uint32_t crc = Crc32(b.data(), b.size() - 4);
        std::memcpy(b.data() + b.size() - 4, &crc, 4);
        return b;
    };
    const auto flipped = [](std::string b, std::size_t at) {
        b[at] = static_cast<char>(b[at] ^ 0x10);
        return b;
    };
    TestRun changed = measured;
    changed.samples.Insert(2, 12.45, changed.samples.Extra(1));  // same count, other volts
    struct Case {
        const char* what;
        std::string tail;
        bool news;
    };
    const Case cases[] = {
        {"bytes of something else", "trailing words\n", false},
        {"a signature alone", "DRVKXTRA", true},
        {"cut short", block.substr(0, block.size() - 9), true},
        {"a flipped bit", flipped(block, 50), true},
        {"a newer version", resealed(block, 8, Hex("02 00 00 00")), false},
        {"an entry of a test the file lacks", resealed(block, 20, Hex("05 00 00 00")), false},
        {"an entry for other samples", BlockOf({&changed}), false},
        {"unknown contents", resealed(block, 24, Hex("1F 00 00 00")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.OnNewDocument();
        host.statusNews.clear();
        const std::string path = Write("tail.bt1", records + c.tail);
        ASSERT_EQ(doc.OpenDocumentFile(path), DocumentBase::OpenOutcome::Opened);
        ASSERT_EQ(doc.TestCount(), 1u);
        const TestRun& read = *doc.Current();
        EXPECT_EQ(read.name, "Cell 1");
        ASSERT_EQ(read.samples.size(), 3u);
        EXPECT_EQ(double{ELEMENT_OF(read.samples, 1).volts}, 12.5);
        EXPECT_FALSE(read.samples.HasExtras());
        EXPECT_FALSE(read.internalResistance);
        EXPECT_TRUE(prompter.shown.empty());
        if (c.news) {
            ASSERT_EQ(host.statusNews.size(), 1u);
            EXPECT_EQ(FIRST_OF(host.statusNews), TestFileExtension::DamagedNews(path));
        } else {
            EXPECT_TRUE(host.statusNews.empty());
        }
    }
}

// Samples put in between or replaced keep their extras with their seconds.
TEST(SampleExtras, StayWithTheirSeconds) {
    SampleSet set;
    set.Insert(10, 5.0);
    set.Insert(30, 4.8, {3.0, kAbsent, 25.0});
    set.Insert(20, 4.9, {2.0, 21.0, 24.0});
    set.Insert(10, 5.1, {1.0, 20.0, 23.0});  // replaced, extras and all
    const SampleSet copy = set;
    SampleSet moved = SampleSet(copy);
    for (const SampleSet* s : {&std::as_const(set), &copy, &std::as_const(moved)}) {
        ASSERT_EQ(s->size(), 3u);
        EXPECT_EQ(s->Extra(0).amps, 1.0);
        EXPECT_EQ(s->Extra(1).amps, 2.0);
        EXPECT_EQ(s->Extra(2).amps, 3.0);
        EXPECT_TRUE(std::isnan(s->Extra(2).batteryC));
    }
    set.clear();
    set.Insert(1, 1.0);
    EXPECT_FALSE(set.HasExtras());
}

}  // namespace
