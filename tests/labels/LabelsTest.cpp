/*
 * Checks label printing end to end against recording doubles. LabelPrinter reads .bt1 files
 * written into a temporary folder and lays one label per test onto sheets of a LabelJob.
 * RecordingLabelJob keeps each sheet's drawing operations, and whether the job ended or was
 * aborted, for the assertions. CChooseLabelsDialog lists the files of a folder, keeps a choice
 * across folders, and on accept hands the chosen paths to a printer built from a job factory. A
 * RecordingPrompter catches its messages. The last tests set the options of PrinterLabelJob's Qt
 * print dialog and check how it writes a PDF file.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include "labels/CChooseLabelsDialog.h"
#include "labels/LabelPrinter.h"
#include "labels/PrinterLabelJob.h"
#include "tests/support/RecordingLabelJob.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestRunFiles.h"
#include "tests/support/Checked.h"

namespace {

using Point = DrawSurface::Point;

class LabelsTest : public ::testing::Test {
protected:
    // Writes `tests` runs named name1, name2 and so on, each with readings at 1 and 60 of 5.2 and
    // 5.1, into name.bt1 in the fixture's folder, and returns that path.
    std::string FileWith(const std::string& name, int tests) {
        std::vector<TestRun> runs;
        for (int i = 0; i < tests; ++i) runs.push_back(MakeRun(name + std::to_string(i + 1), {{1, 5.2}, {60, 5.1}}));
        const std::string path = folder.File(name + ".bt1");
        WriteFile(path, FileOf(runs));
        return path;
    }
    // The top-left corners of the title lines, sheet by sheet.
    static std::vector<std::vector<Point>> Titles(const RecordingLabelJob& job) {
        // One entry is added for every recorded sheet, so a sheet without titles still shows up as
        // an empty vector.
        std::vector<std::vector<Point>> sheets;
        for (const RecordingSurface& s : job.sheets) {
            sheets.emplace_back();
            for (const auto& op : s.Of("text"))
                if (op.text == "Fennmoor - Ardan") sheets.back().push_back(op.points[0]);
        }
        return sheets;
    }

    TempFolder folder;
    RecordingPrompter prompter;
    RecordingLabelJob job;
};

TEST_F(LabelsTest, GeometryOnA600DpiSheet) {
    LabelPrinter printer(job, prompter);
    // On the recording job's 600 dpi sheet, the first column's text starts at 114 + 75, and the
    // text area ends 1578 into each 1650-wide column.
    printer.ComputeGeometry(job.prototype);
    EXPECT_EQ(printer.m_nOriginX, 114);
    EXPECT_EQ(printer.m_nOriginY, 300);
    EXPECT_EQ(printer.m_nColumnPitch, 1650);
    EXPECT_EQ(printer.m_nRowPitch, 600);
    EXPECT_EQ(printer.m_nLeftInset, 75);
    EXPECT_EQ(printer.m_nColumnPitch - printer.m_nRightInset, 1578);
    // The offsets are subtracted from the origin: 114 - 50 = 64 and 300 - 40 = 260.
    job.prototype.offsetX = 50;
    job.prototype.offsetY = 40;
    printer.ComputeGeometry(job.prototype);
    EXPECT_EQ(printer.m_nOriginX, 64);
    EXPECT_EQ(printer.m_nOriginY, 260);

    job.prototype.offsetX = job.prototype.offsetY = 0;
    ASSERT_EQ(printer.PrintLabelSheets({FileWith("one", 1)}), LabelPrinter::Outcome::Printed);
    const auto texts = FIRST_OF(job.sheets).Of("text");
    ASSERT_EQ(texts.size(), 4u);  // the title and three label lines: no tested capacity
    EXPECT_EQ(texts[0].points[0], (Point{114 + 75, 300 + (600 - 4 * 90) / 2}));  // centred in the row
    // The clip runs from the text start (189, 420) to the column's text edge 114 + 1578 = 1692 and
    // the row's bottom 300 + 600 = 900.
    EXPECT_EQ(texts[0].clip, (DrawSurface::Rect{189, 420, 114 + 1578, 900}));
    // The second line is the run's name with its date, and the last line takes StartV and EndV
    // from the first and last readings written by FileWith.
    EXPECT_EQ(texts[1].text, "one1    (09/09/01)");
    EXPECT_EQ(texts[2].text, "4NiCd @ 1.0A");
    EXPECT_EQ(texts[3].text, "StartV: 5.2  EndV: 5.1");
    EXPECT_EQ(texts[0].font.height, -75);
    EXPECT_TRUE(job.ended);
}

TEST_F(LabelsTest, ThirtyOneTestsStartASecondSheet) {
    LabelPrinter printer(job, prompter);
    // Thirty labels fill one sheet, so the thirty-first starts another.
    ASSERT_EQ(printer.PrintLabelSheets({FileWith("many", 31)}), LabelPrinter::Outcome::Printed);
    const auto sheets = Titles(job);
    ASSERT_EQ(sheets.size(), 2u);
    ASSERT_EQ(sheets[0].size(), 30u);
    // The third label sits in column three and the fourth starts row two, so a sheet holds three
    // across and ten down.
    EXPECT_EQ(sheets[0][2].x, 114 + 2 * 1650 + 75);  // left to right, then down
    EXPECT_EQ(sheets[0][3].y, sheets[0][0].y + 600);
    ASSERT_EQ(sheets[1].size(), 1u);
    // The label on the new sheet lands at the first position again.
    EXPECT_EQ(sheets[1][0], sheets[0][0]);  // top left of sheet two
}

TEST_F(LabelsTest, EmptyFilesAddNothingAndOrderIsKept) {
    LabelPrinter printer(job, prompter);
    // The empty file in the middle leaves no gap: the second label goes in the next position, and
    // the files keep the order passed in.
    ASSERT_EQ(printer.PrintLabelSheets({FileWith("b", 1), FileWith("empty", 0), FileWith("a", 1)}),
              LabelPrinter::Outcome::Printed);
    const auto texts = FIRST_OF(job.sheets).Of("text");
    ASSERT_EQ(FIRST_OF(Titles(job)).size(), 2u);
    ASSERT_EQ(texts.size(), 8u);  // two labels of four lines
    EXPECT_EQ(texts[1].text.substr(0, 2), "b1");
    EXPECT_EQ(texts[5].text.substr(0, 2), "a1");
    EXPECT_EQ(texts[4].points[0].x, 114 + 1650 + 75);  // the second position, not the third

    RecordingLabelJob none;
    // The result is ignored here; the point is that a print with no labels still makes a sheet and
    // ends the job.
    LabelPrinter(none, prompter).PrintLabelSheets({FileWith("empty", 0)});
    EXPECT_EQ(none.sheets.size(), 1u);  // an empty first sheet all the same
    EXPECT_TRUE(none.ended);
}

TEST_F(LabelsTest, LongTextIsCutAtTheRowsBottom) {
    // Sixty words in the name make text far taller than a row, so it cannot be centred and starts
    // at the row's top.
    std::vector<TestRun> runs = {MakeRun(std::string(400, 'w'))};
    std::string name;
    for (int i = 0; i < 60; ++i) name += "word ";
    runs[0].name = name;
    WriteFile(folder.File("long.bt1"), FileOf(runs));
    LabelPrinter(job, prompter).PrintLabelSheets({folder.File("long.bt1")});
    const auto texts = FIRST_OF(job.sheets).Of("text");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].points[0].y, 300);  // starts at the row's top
    // Every line is clipped at the row's bottom (300 + 600), and none starts at or below it.
    for (const auto& op : texts) {
        EXPECT_EQ(op.clip.bottom, 900);
        EXPECT_LT(op.points[0].y, 900);
    }
}

// An unreadable file stops the print and cancels the job at the printer.
TEST_F(LabelsTest, UnreadableFileCancelsTheJob) {
    const std::string bad = folder.File("bad.bt1");
    // These bytes are not a file the reader accepts.
    WriteFile(bad, Hex("02 00 00 00 00 00 00 00"));
    LabelPrinter printer(job, prompter);
    // The good file comes first, yet the whole print stops: the job is aborted rather than ended,
    // and only one prompt is shown.
    EXPECT_EQ(printer.PrintLabelSheets({FileWith("good", 2), bad}), LabelPrinter::Outcome::Stopped);
    EXPECT_TRUE(job.aborted);
    EXPECT_FALSE(job.ended);
    EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Unexpected file format."});
    // A path that does not exist also stops the print, and the prompt names it.
    EXPECT_EQ(LabelPrinter(job, prompter).PrintLabelSheets({folder.File("gone.bt1")}), LabelPrinter::Outcome::Stopped);
    EXPECT_EQ(LAST_OF(prompter.shown).text, folder.File("gone.bt1") + " was not found.");
    RecordingLabelJob cancelled;
    // A job whose start is cancelled gives Outcome::Cancelled, and one whose start fails gives
    // NotStarted.
    cancelled.start = LabelJob::Start::Cancelled;
    EXPECT_EQ(LabelPrinter(cancelled, prompter).PrintLabelSheets({FileWith("x", 1)}), LabelPrinter::Outcome::Cancelled);
    RecordingLabelJob failed;
    failed.start = LabelJob::Start::Failed;
    EXPECT_EQ(LabelPrinter(failed, prompter).PrintLabelSheets({FileWith("x", 1)}), LabelPrinter::Outcome::NotStarted);
}

// The dialog owns the job it prints with; the recording stays with the test.
class ForwardingJob : public LabelJob {
public:
    // Holds a reference only, so the RecordingLabelJob must outlive it; the fixture's recorded
    // vector keeps it alive.
    explicit ForwardingJob(RecordingLabelJob& job) : m_job(job) {}
    Start Begin() override { return m_job.Begin(); }
    std::string FailureReason() const override { return m_job.FailureReason(); }
    DrawSurface& Surface() override { return m_job.Surface(); }
    bool NextPage() override { return m_job.NextPage(); }
    bool End() override { return m_job.End(); }
    void Abort() override { m_job.Abort(); }

private:
    RecordingLabelJob& m_job;
};

class ChooseLabels : public LabelsTest {
protected:
    // The dialog opens on the fixture's folder. Each time it asks for a job, a new
    // RecordingLabelJob is made with the current value of start, so a test can change start
    // between accepts and see each attempt in jobs.
    std::unique_ptr<CChooseLabelsDialog> Dialog() {
        return std::make_unique<CChooseLabelsDialog>(folder.Path().string(), prompter, dialogs, [this] {
            recorded.push_back(std::make_unique<RecordingLabelJob>());
            recorded.back()->start = start;
            jobs.push_back(recorded.back().get());
            return std::unique_ptr<LabelJob>(new ForwardingJob(*recorded.back()));
        });
    }
    void Select(QListWidget* list, const QString& text) {
        // Picks the first item whose text matches exactly, making it the current item for OnAdd or
        // OnRemove.
        list->setCurrentItem(FIRST_OF(list->findItems(text, Qt::MatchExactly)));
    }
    ScriptedFileDialogs dialogs;
    LabelJob::Start start = LabelJob::Start::Started;
    // These own the recordings, while jobs keeps plain pointers to them in order of creation for
    // the assertions.
    std::vector<std::unique_ptr<RecordingLabelJob>> recorded;
    std::vector<RecordingLabelJob*> jobs;
};

TEST_F(ChooseLabels, EmptyFolder) {
    auto d = Dialog();
    // The folder listed, by its own name (a default folder need not be called Ardan).
    EXPECT_EQ(d->FolderCaption(), QString::fromStdString(folder.Path().filename().string()));
    EXPECT_EQ(d->Summary(), "Selected 0 tests in 0 files");
    ASSERT_EQ(d->Available()->count(), 1);
    // An empty folder gets a placeholder line, and every button that would act on a choice is
    // disabled.
    EXPECT_EQ(d->Available()->item(0)->text(), "[no tests in this folder]");
    EXPECT_FALSE(d->AddButton()->isEnabled());
    EXPECT_FALSE(d->AddAllButton()->isEnabled());
    EXPECT_FALSE(d->PrintButton()->isEnabled());
}

TEST_F(ChooseLabels, CountsAndOrderOfChoice) {
    FileWith("b", 3);
    FileWith("a", 1);
    // A file is listed even when it holds no tests, and it counts as a file with zero tests.
    WriteFile(folder.File("c.bt1"), Hex("05 00 00 00 09 00 00 00"));  // not schema 1: no tests
    auto d = Dialog();
    ASSERT_EQ(d->Available()->count(), 3);
    EXPECT_EQ(d->Available()->item(0)->text(), "a.bt1");  // sorted
    Select(d->Available(), "a.bt1");
    d->OnAdd();
    // The summary uses the singular for one test and one file.
    EXPECT_EQ(d->Summary(), "Selected 1 test in 1 file");
    EXPECT_TRUE(d->PrintButton()->isEnabled());
    Select(d->Available(), "b.bt1");
    d->OnAdd();
    EXPECT_EQ(d->Summary(), "Selected 4 tests in 2 files");
    Select(d->Available(), "c.bt1");
    d->OnAdd();
    EXPECT_EQ(d->Summary(), "Selected 4 tests in 3 files");
    // The paths are kept in the order chosen, not in the list's sorted order.
    EXPECT_EQ(d->ChosenPaths(), (std::vector<std::string>{folder.File("a.bt1"), folder.File("b.bt1"), folder.File("c.bt1")}));

    Select(d->Chosen(), "a.bt1");
    d->OnRemove();
    EXPECT_EQ(d->Summary(), "Selected 3 tests in 2 files");
    Select(d->Chosen(), "b.bt1");  // still b's own path, whatever was removed before it
    d->OnRemove();
    // The zero-test file c.bt1 is still chosen, so one file remains.
    EXPECT_EQ(d->Summary(), "Selected 0 tests in 1 file");
    d->OnRemoveAll();
    EXPECT_EQ(d->Summary(), "Selected 0 tests in 0 files");
    EXPECT_FALSE(d->PrintButton()->isEnabled());
    // Removed files go back to the available list, so all three are listed again.
    EXPECT_EQ(d->Available()->count(), 3);

    Select(d->Available(), "b.bt1");
    d->OnAdd();
    Select(d->Available(), "a.bt1");
    d->OnAdd();
    d->accept();
    // Accepting asks the factory for exactly one job and prints with it.
    ASSERT_EQ(jobs.size(), 1u);
    const auto texts = FIRST_OF(jobs[0]->sheets).Of("text");
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1].text.substr(0, 2), "b1");  // in the order chosen, not the list's
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ChooseLabels, FoldersCombineAndNothingIsChosenTwice) {
    FileWith("a", 1);
    TempFolder other;
    WriteFile(other.File("x.bt1"), FileOf({MakeRun("x")}));
    auto d = Dialog();
    // Adding everything empties the available list.
    d->OnAddAll();
    EXPECT_EQ(d->Available()->count(), 0);
    dialogs.Choose(other.Path().string());
    // The scripted dialog answers the folder request with the path given to Choose, and the second
    // folder's files join the choice already made.
    d->OnFolder();
    EXPECT_EQ(LAST_OF(dialogs.requests).title, "Choose a folder");
    EXPECT_TRUE(LAST_OF(dialogs.requests).chooseFolder);
    EXPECT_EQ(d->FolderCaption(), QString::fromStdString(other.Path().filename().string()));
    d->OnAddAll();
    EXPECT_EQ(d->Summary(), "Selected 2 tests in 2 files");
    dialogs.Choose(folder.Path().string());
    d->OnFolder();
    Select(d->Available(), "a.bt1");  // listed again, already chosen
    d->OnAdd();
    // a.bt1 is listed again after the first folder is reopened, but adding it does not choose it a
    // second time.
    EXPECT_EQ(d->ChosenPaths().size(), 2u);
    EXPECT_EQ(d->Available()->count(), 0);
    d->OnFolder();  // cancelled: nothing changes
    EXPECT_EQ(d->ChosenPaths().size(), 2u);
}

// A print that does not start leaves the dialog open with the files chosen
// and says why; a cancelled print dialog goes back to the dialog quietly.
TEST_F(ChooseLabels, APrintThatDoesNotStartKeepsTheChoice) {
    FileWith("a", 1);
    auto d = Dialog();
    d->OnAddAll();
    start = LabelJob::Start::Failed;
    d->accept();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->ChosenPaths().size(), 1u);
    ASSERT_EQ(prompter.shown.size(), 1u);
    // After a failed start the dialog stays open, keeps its one chosen file, and shows a single
    // prompt with the job's reason.
    EXPECT_EQ(prompter.shown[0].text, "The labels could not be printed: the printer Labels did not start.");
    start = LabelJob::Start::Cancelled;
    d->accept();
    EXPECT_NE(d->result(), QDialog::Accepted);
    // A cancelled start adds no prompt, and the choice is still there.
    EXPECT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(d->Summary(), "Selected 1 test in 1 file");
    start = LabelJob::Start::Started;
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// Counts of damaged files: a negative one is none, large ones add up.
TEST_F(ChooseLabels, CountsFromDamagedFiles) {
    WriteFile(folder.File("negative.bt1"), Hex("01 00 00 00 02 00 00 80"));  // -2147483646
    WriteFile(folder.File("huge1.bt1"), Hex("01 00 00 00 FF FF FF 7F"));
    WriteFile(folder.File("huge2.bt1"), Hex("01 00 00 00 FF FF FF 7F"));
    auto d = Dialog();
    Select(d->Available(), "negative.bt1");
    d->OnAdd();
    // A negative count in a file counts as no tests.
    EXPECT_EQ(d->Summary(), "Selected 0 tests in 1 file");
    d->OnAddAll();
    // Each huge file counts 2147483647 tests, so the total of 4294967294 is added up without
    // 32-bit signed overflow.
    EXPECT_EQ(d->Summary(), "Selected 4294967294 tests in 3 files");
    Select(d->Chosen(), "huge1.bt1");
    d->OnRemove();
    EXPECT_EQ(d->Summary(), "Selected 2147483647 tests in 2 files");
}

TEST_F(ChooseLabels, ListsSortAsPeopleRead) {
    for (const char* name : {"cherry", "Banana", "apple"}) FileWith(name, 1);
    auto d = Dialog();
    const auto lines = [](QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    };
    // The sort ignores case: byte order would put Banana before apple.
    EXPECT_EQ(lines(d->Available()), (QStringList{"apple.bt1", "Banana.bt1", "cherry.bt1"}));
    d->OnAddAll();
    EXPECT_EQ(lines(d->Chosen()), (QStringList{"apple.bt1", "Banana.bt1", "cherry.bt1"}));
    d->OnRemoveAll();
    EXPECT_EQ(lines(d->Available()), (QStringList{"apple.bt1", "Banana.bt1", "cherry.bt1"}));
}

// The same name in two folders: each chosen line says which folder it is from.
TEST_F(ChooseLabels, SameNameFromTwoFoldersShowsTheFolders) {
    FileWith("pack", 1);
    TempFolder other;
    WriteFile(other.File("pack.bt1"), FileOf({MakeRun("x"), MakeRun("y")}));
    auto d = Dialog();
    d->OnAddAll();
    // A name chosen from a single folder is shown bare.
    ASSERT_EQ(d->Chosen()->item(0)->text(), "pack.bt1");
    dialogs.Choose(other.Path().string());
    d->OnFolder();
    d->OnAddAll();
    ASSERT_EQ(d->Chosen()->count(), 2);
    QStringList texts{d->Chosen()->item(0)->text(), d->Chosen()->item(1)->text()};
    texts.sort();
    QStringList want{QString::fromStdString("pack.bt1 (" + folder.Path().string() + ")"),
                     QString::fromStdString("pack.bt1 (" + other.Path().string() + ")")};
    want.sort();
    EXPECT_EQ(texts, want);
    // Once the same name has been chosen from two folders, each line adds its folder path. The
    // total counts one test from the first file and two from the second.
    EXPECT_EQ(d->Summary(), "Selected 3 tests in 2 files");
    Select(d->Chosen(), want[0]);
    d->OnRemove();
    ASSERT_EQ(d->Chosen()->count(), 1);
    // With one pack.bt1 left, its line goes back to the bare name, and the name is listed once
    // among the available files.
    EXPECT_EQ(d->Chosen()->item(0)->text(), "pack.bt1");  // alone again: the name is enough
    EXPECT_EQ(d->Available()->findItems("pack.bt1", Qt::MatchExactly).size(), 1);
}

// Without a printer the print dialog offers a PDF file; with one it prints
// to the printer only.
TEST(PrinterLabelJob, PrintDialogOffersAFileWhenThereIsNoPrinter) {
    QPrinter printer(QPrinter::HighResolution);
    for (const bool printers : {false, true}) {
        QPrintDialog dialog(&printer);
        PrinterLabelJob::SetOptions(dialog, printers);
        // PrintToFile is offered only when there are no printers, and a page range is never
        // offered.
        EXPECT_EQ(dialog.testOption(QAbstractPrintDialog::PrintToFile), !printers);
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
    }
}

// A PDF file is written whole when the job ends, or not at all: a folder
// that is not there says so, and a job stopped half way leaves no file.
TEST(PrinterLabelJob, SaysWhyAFileCannotBeWritten) {
    TempFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string path = folder.File("missing/labels.pdf");
    printer.setOutputFileName(QString::fromStdString(path));
    PrinterLabelJob job(printer, false);
    // Begin succeeds even though the PDF's folder does not exist; the failure shows up only at
    // End, with a reason naming the path, and the output name is left as set.
    ASSERT_EQ(job.Begin(), LabelJob::Start::Started);
    EXPECT_FALSE(job.End());
    EXPECT_EQ(job.FailureReason(), path + " contains an incorrect path.");
    EXPECT_EQ(printer.outputFileName().toStdString(), path);

    const std::string stopped = folder.File("stopped.pdf");
    printer.setOutputFileName(QString::fromStdString(stopped));
    ASSERT_EQ(job.Begin(), LabelJob::Start::Started);
    job.Surface().TextOut(100, 100, "half a sheet");
    // Aborting after drawing leaves no PDF behind.
    job.Abort();
    EXPECT_FALSE(std::filesystem::exists(stopped));
}

TEST_F(ChooseLabels, AnUnreadableFileKeepsTheDialogOpen) {
    // A file of arbitrary text is still listed and can be chosen; it fails only when printed.
    WriteFile(folder.File("bad.bt1"), "garbage!");
    auto d = Dialog();
    d->OnAddAll();
    d->accept();
    ASSERT_EQ(jobs.size(), 1u);
    // The job made for the print is aborted, the dialog stays open, and the reader's format prompt
    // is shown.
    EXPECT_TRUE(jobs[0]->aborted);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Unexpected file format.");
}

}  // namespace
