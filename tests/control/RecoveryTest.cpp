#include "tests/control/ControlFixture.h"

#include <algorithm>
#include <filesystem>

#include "data/Archive.h"
#include "data/FileHandle.h"
#include "data/recording/RecordingReader.h"
#include "data/recording/RecordingRecovery.h"
#include "data/recording/TestRecording.h"
#include "tests/support/Checked.h"
#include "tests/support/FakeDocumentHost.h"
#include "tests/support/TestFiles.h"

namespace {

// A running test recorded as the program runs it, and the program then gone
// without a save: what a restart finds.
class RecoveryTest : public ControlTest {
protected:
    RecoveryTest() { app->m_strRecordingFolder = state.Path().string(); }

    // The test file that Save would write now.
    std::string SavedBytes(const CDravikDoc& d) {
        Archive ar;
        const_cast<CDravikDoc&>(d).Serialize(ar);
        return ar.Bytes();
    }
    // The program ends without saving: everything goes but the recording.
    void Crash() {
        if (TestRecording* recording = doc->RecordingOf(doc->Current())) recording->Flush();
        else ADD_FAILURE() << "the test has no recording";
        app->SetFrame(nullptr);
        sampler.reset();
        frame.reset();
        doc.reset();
        app.reset();
    }

    TempFolder state;
    FakeDocumentHost host;
    RecordingPrompter asked;
    ScriptedFileDialogs noDialogs;
};

TEST_F(RecoveryTest, ARecoveredTestIsTheTestSaveWouldHaveWritten) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(200);
    ASSERT_GT(Keys().size(), 10u);
    const std::string expected = SavedBytes(*doc);
    Crash();

    CDravikDoc restarted(host, asked, noDialogs, nullptr);
    asked.answers = {Prompter::Answer::Yes};
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), restarted, asked), 1);
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_EQ(asked.shown[0].text.rfind("A test was interrupted: Test 1, started ", 0), 0u) << asked.shown[0].text;
    EXPECT_NE(asked.shown[0].text.find(", 15 samples (0:00:15). Recover it?"), std::string::npos) << asked.shown[0].text;
    EXPECT_TRUE(restarted.IsModified());
    EXPECT_TRUE(restarted.HasUnsavedTests());
    EXPECT_EQ(SavedBytes(restarted), expected);
    // What each second measured beside its volts came back with it.
    const SampleSet& samples = restarted.Current()->samples;
    ASSERT_TRUE(samples.HasExtras());
    EXPECT_GT(samples.Extra(samples.size() - 1).amps, 0);
    EXPECT_TRUE(SampleExtra::Has(samples.Extra(samples.size() - 1).batteryC));

    // Recorded on until it is saved; then the recording goes.
    ASSERT_NE(restarted.RecordingOf(restarted.Current()), nullptr);
    ASSERT_TRUE(restarted.DoSave(folder.File("recovered.bt1")));
    EXPECT_TRUE(std::filesystem::is_empty(state.Path()));
}

// A recording with damage costs only the damaged records: the question
// says how many were skipped, and the recording is set aside, not deleted,
// once the test is saved. One whose header is damaged cannot be recovered:
// that is said once and it is set aside, never hidden.
TEST_F(RecoveryTest, ADamagedRecordingKeepsEveryReadableSample) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(260);  // 21 samples
    Crash();
    auto listed = RecordingReader::List(state.Path().string());
    ASSERT_EQ(listed.size(), 1u);
    const std::string path = listed[0]->path;
    std::string bytes = ReadFile(path);
    ASSERT_EQ(listed[0]->run->samples.size(), 21u);
    // Each second: its 'S' record, and the 'X' of what it measured beside the volts.
    ASSERT_TRUE(listed[0]->run->samples.HasExtras());
    const std::size_t second = (1 + 4 + 8 + 4) + (1 + 4 + 3 * 8 + 4);
    bytes[bytes.size() - 19 * second + 6] ^= 0x08;  // the volts of sample 3 of 21
    WriteFile(path, bytes);

    CDravikDoc restarted(host, asked, noDialogs, nullptr);
    asked.answers = {Prompter::Answer::Yes};
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), restarted, asked), 1);
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_NE(asked.shown[0].text.find(", 20 samples (0:00:21). 1 damaged record was skipped. Recover it?"),
              std::string::npos)
        << asked.shown[0].text;
    ASSERT_EQ(restarted.TestCount(), 1u);
    EXPECT_EQ(restarted.Current()->samples.size(), 20u);
    ASSERT_TRUE(restarted.DoSave(folder.File("recovered.bt1")));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(RecordingReader::SetAsidePath(path)), bytes);
    // Set aside: listed, no longer offered.
    asked.shown.clear();
    CDravikDoc again(host, asked, noDialogs, nullptr);
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), again, asked), 0);
    EXPECT_TRUE(asked.shown.empty());
    ASSERT_EQ(RecordingReader::List(state.Path().string()).size(), 1u);

    // The header damaged: told once, set aside.
    std::filesystem::remove(RecordingReader::SetAsidePath(path));
    bytes[15] ^= 0x01;
    WriteFile(path, bytes);
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), again, asked), 0);
    ASSERT_EQ(asked.shown.size(), 1u);
    EXPECT_EQ(asked.shown[0].icon, Prompter::Icon::Exclamation);
    EXPECT_NE(asked.shown[0].text.find("the test's settings cannot be read"), std::string::npos) << asked.shown[0].text;
    EXPECT_NE(asked.shown[0].text.find(RecordingReader::SetAsidePath(path)), std::string::npos);
    EXPECT_EQ(ReadFile(RecordingReader::SetAsidePath(path)), bytes);
    EXPECT_EQ(again.TestCount(), 0u);
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), again, asked), 0);
    EXPECT_EQ(asked.shown.size(), 1u);
}

TEST_F(RecoveryTest, AFinishedTestKeepsItsTestedAmpHours) {
    SimulatedAnalyzer::Options options = DefaultOptions();
    options.battery = BatteryModel(NiMH, 4, 0.2);
    Build(options);
    app->m_strRecordingFolder = state.Path().string();
    SetBar(NiMH, 4, 0.2f, 0.5f, 3.6f);
    Connect();
    ASSERT_TRUE(Start());
    while (Running()) Tick();
    const std::string expected = SavedBytes(*doc);
    Crash();
    CDravikDoc restarted(host, asked, noDialogs, nullptr);
    asked.answers = {Prompter::Answer::Yes};
    RecordingRecovery::OfferAll(state.Path().string(), restarted, asked);
    ASSERT_EQ(restarted.TestCount(), 1u);
    EXPECT_GT(restarted.Current()->testedAh, 0.15);
    EXPECT_EQ(SavedBytes(restarted), expected);
}

TEST_F(RecoveryTest, NoKeepsOrDeletesTheRecordingAndLiveTestsAreNotOffered) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    // Still running here: not offered.
    CDravikDoc other(host, asked, noDialogs, nullptr);
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), other, asked), 0);
    EXPECT_TRUE(asked.shown.empty());
    Crash();

    asked.answers = {Prompter::Answer::No, Prompter::Answer::No};  // not now; keep it
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), other, asked), 0);
    ASSERT_EQ(asked.shown.size(), 2u);
    EXPECT_EQ(asked.shown[1].text, "Delete the recording of Test 1?\n\nNo keeps it, to recover it later.");
    EXPECT_EQ(RecordingReader::List(state.Path().string()).size(), 1u);
    asked.answers = {Prompter::Answer::No, Prompter::Answer::Yes};  // not now; delete it
    RecordingRecovery::OfferAll(state.Path().string(), other, asked);
    EXPECT_TRUE(RecordingReader::List(state.Path().string()).empty());
    EXPECT_EQ(other.TestCount(), 0u);
}

// What the user saved or discarded leaves no recording behind.
TEST_F(RecoveryTest, SavedAndDiscardedTestsLeaveNoRecording) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    app->StopTest();
    ASSERT_EQ(RecordingReader::List(state.Path().string()).size(), 1u);
    dialogs.Choose(folder.File("kept.bt1"));
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_TRUE(RecordingReader::List(state.Path().string()).empty());

    frame->nameBox = "Second";
    frame->previousTestChoice = FrameHooks::kDiscardPrevious;
    ASSERT_TRUE(Start());
    Tick(100);
    app->StopTest();
    EXPECT_EQ(RecordingReader::List(state.Path().string()).size(), 1u);
    doc->SetModifiedFlag(false);
    doc->OnFileNew();
    EXPECT_TRUE(RecordingReader::List(state.Path().string()).empty());
}

// A save that fails (here its folder is gone) keeps the recording and the
// test unsaved; the save that works then removes it.
TEST_F(RecoveryTest, AFailedSaveKeepsTheRecording) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    app->StopTest();
    EXPECT_FALSE(doc->DoSave(folder.File("gone/kept.bt1")));
    EXPECT_EQ(RecordingReader::List(state.Path().string()).size(), 1u);
    ASSERT_NE(doc->RecordingOf(doc->Current()), nullptr);
    EXPECT_TRUE(std::filesystem::exists(doc->RecordingOf(doc->Current())->Path()));
    EXPECT_TRUE(doc->HasUnsavedTests());
    ASSERT_TRUE(doc->DoSave(folder.File("kept.bt1")));
    EXPECT_TRUE(RecordingReader::List(state.Path().string()).empty());
}

// Listed while its program still ran, recovered after it ended: the test
// comes back with every sample, not as it stood when it was listed.
TEST_F(RecoveryTest, ATestListedWhileRunningIsRecoveredWhole) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    auto listed = RecordingReader::List(state.Path().string());
    ASSERT_EQ(listed.size(), 1u);
    const std::size_t early = listed[0]->run->samples.size();
    Tick(100);
    const std::string expected = SavedBytes(*doc);
    Crash();
    CDravikDoc restarted(host, asked, noDialogs, nullptr);
    std::string error;
    ASSERT_TRUE(RecordingRecovery::Recover(*listed[0], restarted, error)) << error;
    EXPECT_GT(restarted.Current()->samples.size(), early);
    EXPECT_EQ(SavedBytes(restarted), expected);
}

// A recording that cannot be taken over when the user said Yes (here some
// other program took it meanwhile) is said to be so, and stays.
class TakenMeanwhile : public RecordingPrompter {
public:
    explicit TakenMeanwhile(std::string folder) : m_folder(std::move(folder)) {}
    Answer Show(const std::string& text, Icon icon, Buttons buttons) override {
        if (m_taken.empty()) {
            for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
                int error = 0;
                FileHandle file =
                    FileHandle::OpenForAppending(entry.path().string(), FileHandle::Create::Existing, error);
                EXPECT_TRUE(file.TryLock()) << error;
                m_taken.push_back(std::move(file));
            }
        }
        return RecordingPrompter::Show(text, icon, buttons);
    }

private:
    std::string m_folder;
    std::vector<FileHandle> m_taken;
};

TEST_F(RecoveryTest, ARecoveryThatFailsSaysWhyAndKeepsTheRecording) {
    Connect();
    ASSERT_TRUE(Start());
    Tick(100);
    Crash();
    TakenMeanwhile boxes(state.Path().string());
    boxes.answers = {Prompter::Answer::Yes};
    CDravikDoc restarted(host, boxes, noDialogs, nullptr);
    EXPECT_EQ(RecordingRecovery::OfferAll(state.Path().string(), restarted, boxes), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(LAST_OF(boxes.shown).text.rfind("The test Test 1 could not be recovered (its test is still running).", 0),
              0u)
        << LAST_OF(boxes.shown).text;
    EXPECT_EQ(restarted.TestCount(), 0u);
    EXPECT_FALSE(std::filesystem::is_empty(state.Path()));
}

// Where no recording can be made, the test still runs, and the window says
// that it is not recorded and why.
TEST_F(RecoveryTest, ATestThatCannotBeRecordedSaysSo) {
    app->m_strRecordingFolder = (state.Path() / "missing" / "dravik").string();
    Connect();
    ASSERT_TRUE(Start());
    const std::string expected = "The test is not recorded (" + app->m_strRecordingFolder +
                                 ": No such file or directory): if the program ends unexpectedly, its samples are lost.";
    EXPECT_NE(std::find(frame->statusNews.begin(), frame->statusNews.end(), expected), frame->statusNews.end());
}

}  // namespace
