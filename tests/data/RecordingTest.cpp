#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <csignal>
#include <filesystem>

#include "data/recording/RecordingReader.h"
#include "data/recording/TestRecording.h"
#include "tests/support/Checked.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"

namespace {

// The bytes of each record of a recording, as the format lays them out.
constexpr std::size_t kSampleRecord = 1 + 4 + 8 + 4;
constexpr std::size_t kTestedRecord = 1 + 8 + 4;
constexpr std::size_t kNoteRecord = 1 + 2 + sizeof "the guardian was here" - 1 + 4;

class Recording : public ::testing::Test {
protected:
    // A recording of `samples` seconds, then the tested amp-hours and a note.
    std::string Make(int samples) {
        TestRun run = MakeRun("Pack 7");
        run.colour = 0x0080FF;
        std::string error;
        auto recording = TestRecording::Create(folder.Path().string(), run, error);
        if (!recording) {
            ADD_FAILURE() << "no recording: " << error;
            return folder.File("none.rec");
        }
        for (int s = 1; s <= samples; ++s) recording->AppendSample(s, 13.0 - s * 0.01);
        recording->SetTestedAh(samples / 3600.0);
        recording->Flush();
        const std::string path = recording->Path();
        recording.reset();
        EXPECT_TRUE(TestRecording::AppendNote(path, "the guardian was here"));
        return path;
    }
    std::unique_ptr<RecordingReader::Recording> Read(const std::string& path) {
        std::string error;
        return RecordingReader::Read(path, error);
    }

    TempFolder folder;
};

// Cut at any byte, as a kill or a power cut may leave it, a recording reads
// back every record that is whole and nothing of the one cut short, which
// is no damage; cut inside its header, it is still listed, as damaged.
TEST_F(Recording, CutAtEveryByteKeepsEveryWholeRecord) {
    const std::string path = Make(20);
    const std::string bytes = ReadFile(path);
    const std::size_t header = bytes.size() - 20 * kSampleRecord - kTestedRecord - (1 + 2 + 21 + 4);
    const std::string cut = folder.File("cut.rec");
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        WriteFile(cut, bytes.substr(0, n));
        const auto read = Read(cut);
        ASSERT_NE(read, nullptr) << n;
        ASSERT_EQ(read->skippedRecords, 0u) << n;
        ASSERT_EQ(read->headerDamaged, n < header) << n;
        if (n < header) {
            ASSERT_TRUE(read->run->samples.empty()) << n;
            continue;
        }
        const std::size_t whole = std::min<std::size_t>((n - header) / kSampleRecord, 20);
        ASSERT_EQ(read->run->samples.size(), whole) << n;
        if (whole > 0) {
            ASSERT_EQ(LAST_OF(read->run->samples).seconds, static_cast<int>(whole)) << n;
        }
        const bool tested = n >= header + 20 * kSampleRecord + kTestedRecord;
        ASSERT_EQ(read->run->testedAh, tested ? 20 / 3600.0 : 0.0) << n;
        ASSERT_EQ(read->notes.size(), n == bytes.size() ? 1u : 0u) << n;
    }
    const auto whole = Read(path);
    EXPECT_EQ(whole->run->name, "Pack 7");
    EXPECT_EQ(whole->run->colour, 0x0080FFu);
    EXPECT_EQ(whole->notes, std::vector<std::string>{"the guardian was here"});
}

struct Damage {
    const char* name;
    std::vector<std::size_t> flipped;  // bytes after the header, each with one bit flipped
    std::size_t samples;               // of 21 read back
    std::size_t skipped;
};

// One flipped bit costs the record it is in, and no more: the reading goes
// on at the next record that checks, and counts what it skipped.
TEST_F(Recording, ADamagedRecordIsSkippedAndCounted) {
    const std::vector<Damage> cases = {
        {"ThirdSampleVolts", {2 * kSampleRecord + 7}, 20, 1},
        {"ThirdSampleTag", {2 * kSampleRecord}, 20, 1},
        {"ThirdSampleCrc", {2 * kSampleRecord + 15}, 20, 1},
        {"TwoApart", {3, 10 * kSampleRecord + 3}, 19, 2},
        {"TwoSideBySide", {5 * kSampleRecord + 3, 6 * kSampleRecord + 3}, 19, 2},
        {"LastSample", {20 * kSampleRecord + 2}, 20, 1},
        {"TheNotesLength", {21 * kSampleRecord + kTestedRecord + 1}, 21, 2},  // 28 bytes: two samples' worth
    };
    const std::string path = Make(21);
    const std::string whole = ReadFile(path);
    const std::size_t header = whole.size() - 21 * kSampleRecord - kTestedRecord - kNoteRecord;
    for (const Damage& d : cases) {
        std::string bytes = whole;
        for (const std::size_t at : d.flipped) bytes[header + at] ^= 0x10;
        WriteFile(path, bytes);
        const auto read = Read(path);
        ASSERT_NE(read, nullptr) << d.name;
        EXPECT_EQ(read->run->samples.size(), d.samples) << d.name;
        EXPECT_EQ(read->skippedRecords, d.skipped) << d.name;
        EXPECT_TRUE(read->Damaged()) << d.name;
        EXPECT_FALSE(read->headerDamaged) << d.name;
        EXPECT_EQ(read->run->name, "Pack 7") << d.name;
        EXPECT_EQ(read->run->testedAh, 21 / 3600.0) << d.name;
        // What follows the damage is read: the last sample, and the note
        // unless the note itself was hit.
        EXPECT_EQ(read->notes.size(), std::string(d.name) == "TheNotesLength" ? 0u : 1u) << d.name;
        if (std::string(d.name) != "LastSample") {
            EXPECT_EQ(LAST_OF(read->run->samples).seconds, 21) << d.name;
        }
    }
}

// A header that fails its check loses the test's settings, not its
// samples, and the recording is not hidden.
TEST_F(Recording, ADamagedHeaderIsReadAsDamaged) {
    const std::string path = Make(21);
    std::string bytes = ReadFile(path);
    bytes[20] ^= 0x01;  // inside the test's record
    WriteFile(path, bytes);
    const auto read = Read(path);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->headerDamaged);
    EXPECT_EQ(read->skippedRecords, 0u);
    EXPECT_EQ(read->run->samples.size(), 21u);
    bytes[0] = 'X';  // the signature too
    WriteFile(path, bytes);
    EXPECT_EQ(Read(path)->run->samples.size(), 21u);
    EXPECT_TRUE(Read(path)->headerDamaged);
}

// What a sample measured beside its volts comes back with it; a sample
// without any costs no more than it did, and an extra whose sample was lost
// to damage goes with it.
TEST_F(Recording, ExtrasComeBackWithTheirSamples) {
    std::string error;
    auto recording = TestRecording::Create(folder.Path().string(), MakeRun("Pack 8"), error);
    ASSERT_NE(recording, nullptr) << error;
    const std::size_t header = std::filesystem::file_size(recording->Path());
    recording->AppendSample(1, 12.0, {2.0, 25.5, 31.0});
    recording->AppendSample(2, 11.9);
    recording->AppendSample(3, 11.8, {1.9, SampleExtra::kAbsent, 31.5});
    recording->AppendSample(3, 11.7, {1.8, 26.0, 32.0});  // replaced, extras and all
    recording->Flush();
    const std::string path = recording->Path();
    recording.reset();
    constexpr std::size_t kExtraRecord = 1 + 4 + 3 * 8 + 4;
    EXPECT_EQ(std::filesystem::file_size(path), header + 4 * kSampleRecord + 3 * kExtraRecord);

    const auto read = Read(path);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->Damaged());
    const SampleSet& samples = read->run->samples;
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(double{samples[2].volts}, 11.7);
    const SampleExtra first = samples.Extra(0), last = samples.Extra(2);
    EXPECT_EQ(first.amps, 2.0);
    EXPECT_EQ(first.batteryC, 25.5);
    EXPECT_EQ(first.deviceC, 31.0);
    EXPECT_TRUE(samples.Extra(1).Empty());
    EXPECT_EQ(last.amps, 1.8);
    EXPECT_EQ(last.batteryC, 26.0);
    EXPECT_EQ(last.deviceC, 32.0);

    std::string bytes = ReadFile(path);
    bytes[header + 6] ^= 0x01;  // the volts of second 1
    WriteFile(path, bytes);
    const auto damaged = Read(path);
    EXPECT_EQ(damaged->skippedRecords, 1u);
    ASSERT_EQ(damaged->run->samples.size(), 2u);
    EXPECT_TRUE(damaged->run->samples.Extra(0).Empty());  // second 2 has none of second 1's
    EXPECT_EQ(damaged->run->samples.Extra(1).amps, 1.8);
}

// Fifty thousand samples, about fourteen hours, take less than a megabyte.
TEST_F(Recording, SizePerSample) {
    const std::string path = Make(50000);
    EXPECT_LT(std::filesystem::file_size(path), 1000000u);
    EXPECT_EQ(Read(path)->run->samples.size(), 50000u);
}

TEST_F(Recording, ALiveProgramHoldsItsRecording) {
    std::string error;
    auto recording = TestRecording::Create(folder.Path().string(), MakeRun("Live"), error);
    ASSERT_NE(recording, nullptr);
    EXPECT_TRUE(RecordingReader::IsAlive(recording->Path()));
    EXPECT_EQ(TestRecording::Adopt(recording->Path(), error), nullptr);
    EXPECT_EQ(error, "its test is still running");
    const std::string path = recording->Path();
    recording.reset();  // the program went: the file stays, unlocked
    EXPECT_FALSE(RecordingReader::IsAlive(path));
    auto adopted = TestRecording::Adopt(path, error);
    ASSERT_NE(adopted, nullptr) << error;
    EXPECT_TRUE(RecordingReader::IsAlive(path));
    adopted->Remove();
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A recovered test is recorded on: a record torn by the earlier end must not
// hide what follows it.
TEST_F(Recording, AnAdoptedRecordingDropsItsTornTailFirst) {
    const std::string path = Make(5);
    const std::string bytes = ReadFile(path);
    WriteFile(path, bytes.substr(0, bytes.size() - 3));  // the note cut short
    std::string error;
    auto adopted = TestRecording::Adopt(path, error);
    ASSERT_NE(adopted, nullptr) << error;
    adopted->AppendSample(6, 12.0);
    adopted->Flush();
    const auto read = Read(path);
    ASSERT_EQ(read->run->samples.size(), 6u);
    EXPECT_EQ(double{LAST_OF(read->run->samples).volts}, 12.0);
}

// A disk that fills up during the test (here a file-size limit, which cuts a
// write short as a full disk does): what could not be written waits and goes
// with the next sample once there is room, right after the last whole
// record, so that the reading finds every sample.
TEST_F(Recording, AWriteThatFailsIsTriedAgainWithTheNextSample) {
#ifdef _WIN32
    GTEST_SKIP() << "a full disk is played by a file-size limit (setrlimit): POSIX only";
#else
    std::string error;
    auto recording = TestRecording::Create(folder.Path().string(), MakeRun("Full"), error);
    ASSERT_NE(recording, nullptr) << error;
    recording->AppendSample(1, 13.0);
    recording->Flush();
    const auto header = static_cast<rlim_t>(std::filesystem::file_size(recording->Path()));

    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = before;
    full.rlim_cur = header + kSampleRecord + 3;  // room for one more and a piece
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    recording->AppendSample(2, 12.9);
    recording->Flush();
    recording->AppendSample(3, 12.8);  // cut short: taken back, kept
    recording->Flush();
    EXPECT_EQ(std::filesystem::file_size(recording->Path()), header + kSampleRecord);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, oldHandler);

    recording->AppendSample(4, 12.7);
    recording->Flush();
    const auto read = Read(recording->Path());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->run->samples.size(), 4u);
    EXPECT_EQ(double{LAST_OF(read->run->samples).volts}, 12.7);
    EXPECT_EQ(read->wholeBytes, header + 3 * kSampleRecord);
#endif
}

// Taking a damaged recording over cuts nothing, and its end sets it aside
// beside the others instead of deleting it: it is kept for a rescue by
// hand. Nor does the guardian's note wait for a program that holds the file.
TEST_F(Recording, TakingOverKeepsADamagedRecordingWhole) {
    const std::string path = Make(5);
    std::string bytes = ReadFile(path);
    bytes[bytes.size() - kNoteRecord - kTestedRecord - 3 * kSampleRecord + 6] ^= 0x40;  // sample 3's volts
    WriteFile(path, bytes);
    std::string error;
    std::unique_ptr<RecordingReader::Recording> read;
    auto adopted = TestRecording::Adopt(path, error, &read);
    ASSERT_NE(adopted, nullptr) << error;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Damaged());
    EXPECT_EQ(read->run->samples.size(), 4u);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_FALSE(TestRecording::AppendNote(path, "the guardian, later"));
    EXPECT_EQ(ReadFile(path), bytes);
    adopted->Remove();
    EXPECT_FALSE(std::filesystem::exists(path));
    const std::string aside = RecordingReader::SetAsidePath(path);
    EXPECT_EQ(ReadFile(aside), bytes);
    adopted.reset();
    const auto list = RecordingReader::List(folder.Path().string());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->setAside);
    EXPECT_EQ(std::filesystem::path(list[0]->path), std::filesystem::path(aside));
}

// Listed oldest first, one whose header is damaged too; a link in the
// folder is not followed, and what it leads to is never cut by a takeover.
TEST_F(Recording, ListedOldestFirstDamagedOnesTooLinksNever) {
    std::string error;
    TestRun late = MakeRun("Late");
    late.startTime = 2000000000;
    auto a = TestRecording::Create(folder.Path().string(), late, error);
    auto b = TestRecording::Create(folder.Path().string(), MakeRun("Early"), error);
    WriteFile(folder.File("junk.rec"), "not a recording");
    const std::string outside = folder.File("outside.bt1");
    WriteFile(outside, "a file of tests elsewhere");
    // Symbolic links are POSIX ones here: Windows has no such links for a user.
#ifndef _WIN32
    std::filesystem::create_symlink(outside, folder.Path() / "link.rec");
#endif
    const auto list = RecordingReader::List(folder.Path().string());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->run->name, "Early");
    EXPECT_EQ(list[1]->run->name, "Late");
    EXPECT_TRUE(list[0]->alive);
    EXPECT_EQ(list[0]->id, std::filesystem::path(b->Path()).stem().string());
    EXPECT_EQ(list[2]->id, "junk");
    EXPECT_TRUE(list[2]->headerDamaged);
#ifdef _WIN32
    GTEST_SKIP() << "a link in the folder: made here with POSIX links (the listing was checked)";
#else
    EXPECT_EQ(TestRecording::Adopt(folder.File("link.rec"), error), nullptr);
    EXPECT_FALSE(TestRecording::AppendNote(folder.File("link.rec"), "note"));
    EXPECT_EQ(Read(folder.File("link.rec")), nullptr);
    EXPECT_EQ(ReadFile(outside), "a file of tests elsewhere");
#endif
}

}  // namespace
