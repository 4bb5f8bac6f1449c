#include <gtest/gtest.h>

#include <sys/resource.h>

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
        EXPECT_NE(recording, nullptr) << error;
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
// back every record that is whole and nothing of the one cut short.
TEST_F(Recording, CutAtEveryByteKeepsEveryWholeRecord) {
    const std::string path = Make(20);
    const std::string bytes = ReadFile(path);
    const std::size_t header = bytes.size() - 20 * kSampleRecord - kTestedRecord - (1 + 2 + 21 + 4);
    const std::string cut = folder.File("cut.rec");
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        WriteFile(cut, bytes.substr(0, n));
        const auto read = Read(cut);
        if (n < header) {
            ASSERT_EQ(read, nullptr) << n;
            continue;
        }
        ASSERT_NE(read, nullptr) << n;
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

TEST_F(Recording, ADamagedRecordEndsTheReading) {
    const std::string path = Make(10);
    std::string bytes = ReadFile(path);
    const std::size_t header = bytes.size() - 10 * kSampleRecord - kTestedRecord - (1 + 2 + 21 + 4);
    bytes[header + 4 * kSampleRecord + 3] ^= 0x40;  // inside the fifth sample
    WriteFile(path, bytes);
    EXPECT_EQ(Read(path)->run->samples.size(), 4u);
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
}

// A record damaged in the middle ends the reading there, but taking the
// recording over cuts nothing: what follows is kept for a rescue by hand.
// Nor does the guardian's note wait for a program that holds the file.
TEST_F(Recording, TakingOverKeepsWhatFollowsADamagedRecord) {
    const std::string path = Make(5);
    std::string bytes = ReadFile(path);
    bytes[bytes.size() - kNoteRecord - kTestedRecord - 3 * kSampleRecord + 6] ^= 0x40;  // sample 3's volts
    WriteFile(path, bytes);
    std::string error;
    std::unique_ptr<RecordingReader::Recording> read;
    auto adopted = TestRecording::Adopt(path, error, &read);
    ASSERT_NE(adopted, nullptr) << error;
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->damaged);
    EXPECT_EQ(read->run->samples.size(), 2u);
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_FALSE(TestRecording::AppendNote(path, "the guardian, later"));
    EXPECT_EQ(ReadFile(path), bytes);
}

TEST_F(Recording, ListedOldestFirstAndDamagedOnesLeftOut) {
    std::string error;
    TestRun late = MakeRun("Late");
    late.startTime = 2000000000;
    auto a = TestRecording::Create(folder.Path().string(), late, error);
    auto b = TestRecording::Create(folder.Path().string(), MakeRun("Early"), error);
    WriteFile(folder.File("junk.rec"), "not a recording");
    const auto list = RecordingReader::List(folder.Path().string());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->run->name, "Early");
    EXPECT_EQ(list[1]->run->name, "Late");
    EXPECT_TRUE(list[0]->alive);
    EXPECT_EQ(list[0]->id, std::filesystem::path(b->Path()).stem().string());
}

}  // namespace
