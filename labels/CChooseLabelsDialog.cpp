/*
 * Lists the .bt1 files of one folder in an Available list and moves them into a Chosen list,
 * keeping the chosen full paths in the order they were chosen and a running total of the tests
 * they hold. Every move goes through Choose or the removal code, then NameChosenLines,
 * EnableChosenButtons and Refresh, so the lines, buttons and summary follow m_chosenPaths and
 * m_nTestCount. Changing folder relists Available but keeps what was chosen, so files from several
 * folders can be printed together. Print hands the paths to a LabelPrinter over a job made by the
 * factory.
 */
#include "labels/CChooseLabelsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "data/FileDialogs.h"
#include "data/Prompter.h"
#include "data/TestFileReader.h"
#include "labels/LabelJob.h"
#include "labels/LabelPrinter.h"
#include "platform/qt/CaselessListItem.h"

namespace {

// Each chosen line carries its full path, so removing one never mixes up the
// others, and the number of tests it added, which removing it takes away.
constexpr int kPathRole = Qt::UserRole;
constexpr int kCountRole = Qt::UserRole + 1;

// Paths pass between std::string and Qt in the local 8-bit encoding, the same one Choose uses both
// for the path it stores and for the line it shows.
QString Local(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
std::string Local(const QString& s) { return s.toLocal8Bit().toStdString(); }

}  // namespace

CChooseLabelsDialog::CChooseLabelsDialog(std::string folder, Prompter& prompter, FileDialogs& dialogs,
                                         JobFactory jobs, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_dialogs(dialogs), m_jobs(std::move(jobs)), m_strFolder(std::move(folder)) {
    setWindowTitle("Choose Labels to Print");
    m_pFolder = new QPushButton("&Folder:");
    m_pFolderCaption = new QLabel;
    m_pAvailable = new QListWidget;
    m_pChosen = new QListWidget;
    // Both lists sort themselves, so a line's row can change whenever a line is added or renamed;
    // nothing here keeps a row number across such a change.
    for (QListWidget* list : {m_pAvailable, m_pChosen}) {
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    m_pAdd = new QPushButton(">");
    m_pAddAll = new QPushButton(">>");
    m_pRemove = new QPushButton("<");
    m_pRemoveAll = new QPushButton("<<");
    m_pSummary = new QLabel;
    m_pSummary->setWordWrap(true);
    m_pPrint = new QPushButton("Print");
    m_pPrint->setDefault(true);
    auto* cancel = new QPushButton("Cancel");

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pFolder, 0, 0);
    layout->addWidget(m_pFolderCaption, 0, 1, 1, 3);
    layout->addWidget(new QLabel("Available Tests:"), 1, 0);
    layout->addWidget(new QLabel("Tests to Print:"), 1, 2);
    layout->addWidget(m_pAvailable, 2, 0);
    auto* moves = new QVBoxLayout;
    for (QPushButton* b : {m_pAdd, m_pAddAll, m_pRemove, m_pRemoveAll}) moves->addWidget(b);
    moves->addStretch();
    layout->addLayout(moves, 2, 1);
    layout->addWidget(m_pChosen, 2, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(m_pPrint);
    side->addWidget(cancel);
    side->addWidget(m_pSummary);
    side->addStretch();
    layout->addLayout(side, 0, 4, 3, 1);

    connect(m_pAdd, &QPushButton::clicked, this, &CChooseLabelsDialog::OnAdd);
    connect(m_pAddAll, &QPushButton::clicked, this, &CChooseLabelsDialog::OnAddAll);
    connect(m_pRemove, &QPushButton::clicked, this, &CChooseLabelsDialog::OnRemove);
    connect(m_pRemoveAll, &QPushButton::clicked, this, &CChooseLabelsDialog::OnRemoveAll);
    connect(m_pFolder, &QPushButton::clicked, this, &CChooseLabelsDialog::OnFolder);
    connect(m_pPrint, &QPushButton::clicked, this, &CChooseLabelsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    ShowFolder(m_strFolder);
    Refresh();
    // Everything starts disabled with the summary at zero; FillAvailableList then turns Add and
    // Add All on only when the folder has files, and EnableChosenButtons turns Remove, Remove All
    // and Print on once something is chosen.
    for (QPushButton* b : {m_pAdd, m_pAddAll, m_pRemove, m_pRemoveAll, m_pPrint}) b->setEnabled(false);
    FillAvailableList();
}

void CChooseLabelsDialog::ShowFolder(const std::string& folder) {
    // The name of the folder listed, whatever it is called; the whole path
    // when the pointer rests on it.
    const QFileInfo info(Local(folder));
    // For a root folder such as "/", fileName() is empty, so the path itself is shown instead.
    m_pFolderCaption->setText(info.fileName().isEmpty() ? info.filePath() : info.fileName());
    m_pFolderCaption->setToolTip(QDir::toNativeSeparators(info.absoluteFilePath()));
}

QString CChooseLabelsDialog::Summary() const { return m_pSummary->text(); }
QString CChooseLabelsDialog::FolderCaption() const { return m_pFolderCaption->text(); }

// Gives text such as "Selected 1 test in 1 file" or "Selected 12 tests in 3 files"; the count is
// what Choose added less what the removals took away.
void CChooseLabelsDialog::Refresh() {
    const std::size_t files = m_chosenPaths.size();
    m_pSummary->setText(QString("Selected %1 %2 in %3 %4")
                            .arg(static_cast<qlonglong>(m_nTestCount))
                            .arg(m_nTestCount == 1 ? "test" : "tests")
                            .arg(files)
                            .arg(files == 1 ? "file" : "files"));
}

// The placeholder line stays only when the folder has no .bt1 files; Add and Add All are disabled
// then, and OnAdd and OnAddAll both check that, so the placeholder is never chosen as a file.
void CChooseLabelsDialog::FillAvailableList() {
    m_pAvailable->clear();
    m_pAvailable->addItem(kNoTests);
    m_pAdd->setEnabled(false);
    m_pAddAll->setEnabled(false);
    const QStringList files = QDir(Local(m_strFolder)).entryList({"*.bt1"}, QDir::Files);
    if (files.isEmpty()) return;
    m_pAvailable->clear();
    for (const QString& file : files) m_pAvailable->addItem(new CaselessListItem(file));
    m_pAvailable->setCurrentRow(0);
    m_pAdd->setEnabled(true);
    m_pAddAll->setEnabled(true);
}

void CChooseLabelsDialog::EnableChosenButtons() {
    const bool any = !m_chosenPaths.empty();
    for (QPushButton* b : {m_pRemove, m_pRemoveAll, m_pPrint}) b->setEnabled(any);
}

void CChooseLabelsDialog::Choose(const QString& name) {
    // The full path is the current folder plus the shown name. A path already chosen, for example
    // after switching back to its folder, adds nothing and leaves the count alone.
    const std::string path = m_strFolder + "/" + Local(name);
    if (std::find(m_chosenPaths.begin(), m_chosenPaths.end(), path) != m_chosenPaths.end()) return;
    m_chosenPaths.push_back(path);
    // A damaged file's count is no count at all.
    const int tests = std::max(0, TestFileReader::CountTests(path));
    auto* item = new CaselessListItem(name);
    item->setData(kPathRole, Local(path));
    item->setData(kCountRole, tests);
    item->setToolTip(Local(path));
    m_pChosen->addItem(item);
    m_nTestCount += tests;
}

void CChooseLabelsDialog::NameChosenLines() {
    // The lines move as they are renamed (the list is sorted): they are
    // taken first.
    std::vector<QListWidgetItem*> lines;
    // Example: with /a/run.bt1 and /b/run.bt1 both chosen, run.bt1 counts 2, so the lines read
    // "run.bt1 (/a)" and "run.bt1 (/b)"; removing one turns the other back into "run.bt1".
    std::map<QString, int> names;
    for (int i = 0; i < m_pChosen->count(); ++i) {
        lines.push_back(m_pChosen->item(i));
        ++names[QFileInfo(lines.back()->data(kPathRole).toString()).fileName()];
    }
    for (QListWidgetItem* line : lines) {
        const QFileInfo file(line->data(kPathRole).toString());
        line->setText(names[file.fileName()] > 1 ? file.fileName() + " (" + QDir::toNativeSeparators(file.path()) + ")"
                                                 : file.fileName());
    }
    m_pChosen->sortItems();
}

// Moves the current Available line across. The current row is cleared afterwards, so a second
// click adds nothing until another line is picked.
void CChooseLabelsDialog::OnAdd() {
    QListWidgetItem* line = m_pAvailable->currentItem();
    if (!line || !m_pAdd->isEnabled()) return;
    Choose(line->text());
    NameChosenLines();
    EnableChosenButtons();
    delete line;
    m_pAvailable->setCurrentRow(-1);
    Refresh();
}

void CChooseLabelsDialog::OnAddAll() {
    if (m_pAvailable->count() == 0 || !m_pAddAll->isEnabled()) return;
    // Choose is called for every Available name before the list is cleared; names whose paths are
    // already chosen are skipped inside Choose.
    for (int i = 0; i < m_pAvailable->count(); ++i) Choose(m_pAvailable->item(i)->text());
    NameChosenLines();
    EnableChosenButtons();
    m_pAvailable->clear();
    Refresh();
}

// Only this one path leaves m_chosenPaths, and the count stored on the line comes off the total;
// the file name goes back to Available.
void CChooseLabelsDialog::OnRemove() {
    QListWidgetItem* line = m_pChosen->currentItem();
    if (!line) return;
    const std::string path = Local(line->data(kPathRole).toString());
    m_chosenPaths.erase(std::remove(m_chosenPaths.begin(), m_chosenPaths.end(), path), m_chosenPaths.end());
    m_nTestCount -= line->data(kCountRole).toInt();
    m_pAvailable->addItem(new CaselessListItem(QFileInfo(line->data(kPathRole).toString()).fileName()));
    delete line;
    NameChosenLines();
    EnableChosenButtons();
    Refresh();
}

void CChooseLabelsDialog::OnRemoveAll() {
    // Lines are taken from row 0 until none are left. No renaming is needed because the list ends
    // empty, and the path list and count are reset to match it.
    while (m_pChosen->count() > 0) {
        QListWidgetItem* line = m_pChosen->takeItem(0);
        m_pAvailable->addItem(new CaselessListItem(QFileInfo(line->data(kPathRole).toString()).fileName()));
        delete line;
    }
    m_chosenPaths.clear();
    m_nTestCount = 0;
    EnableChosenButtons();
    Refresh();
}

// A cancelled folder dialog changes nothing; after a new folder is chosen, the files already
// chosen stay chosen.
void CChooseLabelsDialog::OnFolder() {
    FileDialogs::Request request;
    request.chooseFolder = true;
    request.title = "Choose a folder";
    request.folder = m_strFolder;
    const FileDialogs::Result chosen = m_dialogs.Run(request);
    if (!chosen.ok) return;
    ShowFolder(chosen.path);
    Refresh();
    m_strFolder = chosen.path;
    FillAvailableList();
}

// Each click on Print gets a fresh job from the factory, and the printing runs under a wait
// cursor. Cancelled and Stopped add nothing here, since Stopped has already shown its own message;
// only Printed closes the dialog.
void CChooseLabelsDialog::accept() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::unique_ptr<LabelJob> job = m_jobs();
    const LabelPrinter::Outcome outcome = LabelPrinter(*job, m_prompter).PrintLabelSheets(m_chosenPaths);
    QApplication::restoreOverrideCursor();
    if (outcome == LabelPrinter::Outcome::NotStarted || outcome == LabelPrinter::Outcome::NotWritten)
        m_prompter.Message("The labels could not be printed: " + job->FailureReason(), Prompter::Icon::Exclamation);
    if (outcome == LabelPrinter::Outcome::Printed) QDialog::accept();
}
