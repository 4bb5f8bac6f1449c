#include "tests/data/DocFixture.h"

#ifndef _WIN32
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>

#include "data/BinaryFile.h"
#include "data/FrameworkMessages.h"
#include "data/TestFileReader.h"
#include "tests/support/Checked.h"

namespace {

namespace fs = std::filesystem;

// A new test named like the file of an earlier one: the save-changes Yes
// must not write over that file unasked.
TEST_F(DocTest, YesToSaveChangesAsksBeforeReplacingAnotherFile) {
    const std::string earlier = Write("Pack 3.bt1", FileOf({MakeRun("A"), MakeRun("B"), MakeRun("C")}));
    doc.AddTest("Pack 3", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    ASSERT_EQ(doc.GetPathName(), earlier);

    prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::No};  // save changes; do not replace
    EXPECT_FALSE(doc.SaveModified());  // No opened Save As, which was cancelled
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].text, earlier + " already exists. Do you want to replace it?");
    EXPECT_EQ(prompter.shown[1].buttons, Prompter::Buttons::YesNo);
    EXPECT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(LoadNames(earlier), (std::vector<std::string>{"A", "B", "C"}));

    prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::No};
    dialogs.Choose(folder.File("Pack 3 again.bt1"));
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(LoadNames(earlier), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(LoadNames(folder.File("Pack 3 again.bt1")), std::vector<std::string>{"Pack 3"});

    // Its own file is this document's now: Yes writes it without asking.
    doc.AddSample(2, 4.9);
    prompter.answers = {Prompter::Answer::Yes};
    const std::size_t asked = prompter.shown.size();
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(prompter.shown.size(), asked + 1);
}

TEST_F(DocTest, YesToReplaceWritesThePresetPath) {
    const std::string earlier = Write("Pack 3.bt1", FileOf({MakeRun("A"), MakeRun("B")}));
    doc.AddTest("Pack 3", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    prompter.answers = {Prompter::Answer::Yes, Prompter::Answer::Yes};
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(LoadNames(earlier), std::vector<std::string>{"Pack 3"});
    EXPECT_TRUE(dialogs.requests.empty());
}

// Through a symbolic link the file it names is written; the link stays one.
TEST_F(DocTest, SavesAndExportsThroughALinkWriteItsTarget) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links: made here with POSIX links, which a Windows user seldom may create";
#else
    fs::create_directory(folder.Path() / "real");
    const std::string target = Write("real/data.bt1", FileOf({MakeRun("Old")}));
    fs::create_symlink("real/data.bt1", folder.Path() / "link.bt1");
    doc.AddTest("New", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    EXPECT_TRUE(doc.DoSave(folder.File("link.bt1")));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "link.bt1"));
    EXPECT_EQ(LoadNames(target), std::vector<std::string>{"New"});

    fs::create_symlink("real/out.csv", folder.Path() / "out.csv");  // dangling until written
    EXPECT_TRUE(doc.ExportTo(folder.File("out.csv"), 1));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "out.csv"));
    EXPECT_FALSE(ReadFile(folder.File("real/out.csv")).empty());
#endif
}

// A save or export never puts a file in the place of a FIFO or a device,
// named or reached through a link: the target survives and nothing is written.
TEST_F(DocTest, OnlyRegularFilesAreReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev/null: POSIX only";
#else
    const std::string fifo = folder.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, folder.Path() / "to-pipe.csv");
    fs::create_symlink("/dev/null", folder.Path() / "null.bt1");
    doc.AddTest("T", NiCd, 1, 4, 1, 3.6f, 0);
    doc.AddSample(1, 5.0);
    for (const std::string name : {"pipe.csv", "to-pipe.csv"}) {
        EXPECT_FALSE(doc.ExportTo(folder.File(name), 1)) << name;
        EXPECT_EQ(LAST_OF(prompter.Texts()), folder.File(name) + " is not a regular file; nothing was written");
    }
    EXPECT_FALSE(doc.DoSave(folder.File("null.bt1")));
    EXPECT_EQ(LAST_OF(prompter.Texts()), folder.File("null.bt1") + " is not a regular file; nothing was written");
    EXPECT_TRUE(doc.IsModified());
    struct stat st {};
    ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_TRUE(fs::is_symlink(folder.Path() / "null.bt1"));
    // Nothing was left behind in the folders either.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 3);
#endif
}

// The program's own files (Links::Refuse): a link there is replaced by the
// file, and what it led to is left alone; read, it is no file at all.
TEST_F(DocTest, OwnFilesNeverFollowALink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links: made here with POSIX links, which a Windows user seldom may create";
#else
    const std::string elsewhere = Write("elsewhere", "precious");
    fs::create_symlink(elsewhere, folder.Path() / "note");
    int error = 0;
    ASSERT_TRUE(BinaryFile::WriteAtomically(folder.File("note"), "mine", error, BinaryFile::Links::Refuse));
    EXPECT_FALSE(fs::is_symlink(folder.Path() / "note"));
    EXPECT_EQ(ReadFile(folder.File("note")), "mine");
    EXPECT_EQ(ReadFile(elsewhere), "precious");
    fs::create_symlink(elsewhere, folder.Path() / "link");
    std::size_t size = 0;
    EXPECT_FALSE(BinaryFile::OpenForReading(folder.File("link"), size, error, BinaryFile::Links::Refuse).IsOpen());
    EXPECT_EQ(error, ELOOP);
    EXPECT_TRUE(BinaryFile::OpenForReading(folder.File("link"), size, error).IsOpen());
#endif
}

// Temporary files: none with a name while the system offers unnamed ones,
// and a stale one of an earlier, interrupted save goes with the next save.
TEST_F(DocTest, SavesLeaveNoTemporaryFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "holds a temporary with flock and expects unnamed temporary files (O_TMPFILE): POSIX only";
#else
    const std::string stale = folder.File(".data.bt1.dravik-AbC123");
    WriteFile(stale, "left by a save that was cut off");
    const std::string busy = folder.File(".data.bt1.dravik-Busy00");
    WriteFile(busy, "a save under way elsewhere");
    const int held = ::open(busy.c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    int error = 0;
    std::vector<std::string> seenWhileWriting;
    const std::string path = folder.File("data.bt1");
    ASSERT_TRUE(BinaryFile::WriteAtomically(
        path,
        [&](FileHandle& file, int& e) {
            for (const auto& entry : fs::directory_iterator(folder.Path()))
                seenWhileWriting.push_back(entry.path().filename().string());
            return file.WriteAll("bytes", 5, e);
        },
        error));
    ::close(held);
    EXPECT_EQ(ReadFile(path), "bytes");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(busy));
    EXPECT_EQ(seenWhileWriting, std::vector<std::string>{".data.bt1.dravik-Busy00"});
    std::vector<std::string> after;
    for (const auto& entry : fs::directory_iterator(folder.Path())) after.push_back(entry.path().filename().string());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (std::vector<std::string>{".data.bt1.dravik-Busy00", "data.bt1"}));
#endif
}

// Only regular files are read: a FIFO or a device is refused at once with
// the framework's message, never waited on or read as an empty file.
TEST_F(DocTest, FifosAndDevicesAreNoTestFiles) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs and /dev/zero: POSIX only";
#else
    const std::string fifo = folder.File("pipe.bt1");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    doc.AddTest("Kept", NiCd, 1, 4, 1, 3.6f, 0);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(doc.OpenDocumentFile(fifo), DocumentBase::OpenOutcome::Failed);
    EXPECT_EQ(doc.OpenDocumentFile("/dev/zero"), DocumentBase::OpenOutcome::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(prompter.Texts(),
              (std::vector<std::string>{FrameworkMessages::kFailedToOpen, FrameworkMessages::kFailedToOpen}));
    EXPECT_EQ(Names(), std::vector<std::string>{"Kept"});
    EXPECT_EQ(TestFileReader::CountTests(fifo), 0);
#endif
}

}  // namespace
