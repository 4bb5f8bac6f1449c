/*
 * Docks a sortable table of the document's tests, with copying, CSV export and a cell-matching
 * dialog. A TestTableModel over the document sits behind a TestTableSortModel, so rows from the
 * view must be mapped back to source rows before their tests are looked up. Selection changes, and
 * rows removed or reset, pass the selected tests to the chart as highlights and emit
 * SelectionChanged. Once the match-cells dialog exists, every change to the source model refreshes
 * it. The cells chosen in the dialog come back as indexes into m_matched, the test list captured
 * at the dialog's last refresh, and become a table selection.
 */
#include "mainwnd/TestTableDock.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QKeyEvent>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "chart/CDravikView.h"
#include "control/CDravikApp.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/FileDialogs.h"
#include "data/FrameworkMessages.h"
#include "data/Prompter.h"
#include "data/SettingsStore.h"
#include "data/TestRun.h"
#include "data/TestStatistics.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"
#include "dialogs/CMatchCellsDialog.h"
#include "mainwnd/ModalDialogs.h"
#include "mainwnd/TestTableModel.h"
#include "mainwnd/TestTableSortModel.h"
#include "platform/qt/TextPagePrinter.h"

namespace {

// Settings section and key that record whether the table is shown.
constexpr const char* kSection = "TestTable";
constexpr const char* kShown = "Shown";
constexpr const char* kExportFilter = "CSV Files (*.csv)|*.csv||";

}  // namespace

TestTableDock::TestTableDock(Services services, QWidget* parent)
    : QDockWidget("Test Table", parent),
      m_app(services.app),
      m_doc(services.doc),
      m_view(services.view),
      m_prompter(services.prompter),
      m_files(services.files),
      m_dialogs(services.dialogs),
      m_printer(services.printer) {
    setObjectName("TestTable");
    // Both models are parented to the dock, so Qt deletes them along with it.
    m_pModel = new TestTableModel(m_doc, this);
    m_pSorted = new TestTableSortModel(this);
    m_pSorted->setSourceModel(m_pModel);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    m_pTable = new QTableView;
    m_pTable->setModel(m_pSorted);
    m_pTable->setSortingEnabled(true);
    m_pTable->sortByColumn(-1, Qt::AscendingOrder);  // the document's order until a column is chosen
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setWordWrap(false);
    m_pTable->verticalHeader()->hide();
    // Each row is one line of text tall plus 4 pixels.
    m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 4);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The filter sends the table's key presses through eventFilter, so a copy takes whole rows.
    m_pTable->installEventFilter(this);
    layout->addWidget(m_pTable, 1);
    m_pMatch = new QPushButton("&Match Cells...");
    m_pMatch->setToolTip("Group the tested cells into packs with the least spread of capacity");
    layout->addWidget(m_pMatch, 0, Qt::AlignLeft);
    setWidget(body);
    connect(m_pMatch, &QPushButton::clicked, this, &TestTableDock::OpenMatchCells);
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TestTableDock::OnSelection);
    // Rows that come and go change the choice without a selection signal.
    connect(m_pSorted, &QAbstractItemModel::rowsRemoved, this, &TestTableDock::OnSelection);
    connect(m_pSorted, &QAbstractItemModel::modelReset, this, &TestTableDock::OnSelection);
    // Source-model signals drive the dialog refresh, because the dialog lists every test in
    // document order whatever the sort.
    connect(m_pModel, &QAbstractItemModel::rowsInserted, this, &TestTableDock::FollowMatchCells);
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, &TestTableDock::FollowMatchCells);
    connect(m_pModel, &QAbstractItemModel::modelReset, this, &TestTableDock::FollowMatchCells);
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, &TestTableDock::FollowMatchCells);
    SetFahrenheit(m_app.m_bFahrenheit);
}

TestTableDock::~TestTableDock() {
    // The chart may be gone already: nothing that goes after this may reach it.
    for (QObject* sender : {static_cast<QObject*>(m_pTable->selectionModel()), static_cast<QObject*>(m_pSorted),
                            static_cast<QObject*>(m_pModel), static_cast<QObject*>(m_pMatchCells)})
        if (sender) sender->disconnect(this);
}

// Stored as an integer; a missing entry reads as 0, meaning hidden.
bool TestTableDock::Shown(CDravikApp& app) { return app.Settings().GetInt(kSection, kShown, 0) != 0; }

void TestTableDock::RememberShown(CDravikApp& app, bool shown) {
    // Writes only when the value differs, so repeated calls leave the stored settings untouched.
    if (Shown(app) != shown) app.Settings().WriteInt(kSection, kShown, shown);
}

std::vector<const TestRun*> TestTableDock::SelectedTests() const {
    QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    // Sorted by view row, so the tests come out in the order shown; rows whose lookup returns null
    // are skipped.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<const TestRun*> tests;
    for (const QModelIndex& row : rows)
        if (const TestRun* test = m_pModel->TestAt(m_pSorted->mapToSource(row).row())) tests.push_back(test);
    return tests;
}

void TestTableDock::SelectTests(const std::vector<const TestRun*>& tests) {
    QItemSelection selection;
    for (const TestRun* test : tests) {
        // Tests no longer in the model are skipped; each remaining test selects its whole row,
        // from the first column to the last.
        const int row = m_pModel->RowOf(test);
        if (row < 0) continue;
        const QModelIndex shown = m_pSorted->mapFromSource(m_pModel->index(row, 0));
        selection.select(shown, shown.siblingAtColumn(TestTableModel::kColumns - 1));
    }
    // Replaces the previous selection, and a change fires OnSelection, which updates the chart
    // highlight.
    m_pTable->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Scrolls to the first listed test that is still in the model.
    if (!selection.isEmpty()) m_pTable->scrollTo(selection.first().topLeft());
}

void TestTableDock::OnSelection() {
    m_view.SetHighlighted(SelectedTests());
    emit SelectionChanged();
}

// Fits each column to its contents, then adds the space beside the viewport, counting room for the
// scroll bar even while it is hidden. With columns of 400, a dock of 450, a viewport of 420 and a
// hidden bar hinting 15, the result is 400 + 45.
int TestTableDock::WidthForColumns() {
    QHeaderView* header = m_pTable->horizontalHeader();
    header->resizeSections(QHeaderView::ResizeToContents);
    QScrollBar* bar = m_pTable->verticalScrollBar();
    const int besideColumns = width() - m_pTable->viewport()->width() + (bar->isVisible() ? 0 : bar->sizeHint().width());
    return header->length() + std::max(besideColumns, 0);
}

bool TestTableDock::CanCopy() const {
    const QWidget* focus = QApplication::focusWidget();
    // True only when keyboard focus is in the table or one of its children and some rows are
    // selected.
    return focus && (focus == m_pTable || m_pTable->isAncestorOf(focus)) && m_pTable->selectionModel()->hasSelection();
}

void TestTableDock::Copy() {
    std::vector<int> rows;
    // Maps the selection to source rows, kept in view order, for the text the model builds.
    for (const TestRun* test : SelectedTests()) rows.push_back(m_pModel->RowOf(test));
    if (rows.empty()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(m_pModel->Tsv(rows));
}

bool TestTableDock::eventFilter(QObject* watched, QEvent* event) {
    // The table's own Copy would take the current cell alone.
    if (watched == m_pTable && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        Copy();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

bool TestTableDock::ExportTable() {
    FileDialogs::Request request;
    request.save = true;
    request.title = "Export Table";
    request.filter = kExportFilter;
    request.defaultExtension = "csv";
    request.folder = m_app.m_strDefaultFolder;
    request.fileName = m_doc.TitleWithoutExtension();
    request.overwritePrompt = true;
    const FileDialogs::Result chosen = m_files.Run(request);
    // A cancelled dialog returns false with no message.
    if (!chosen.ok) return false;
    std::string path = chosen.path;
    // Adds .csv only when the name after the last slash has no dot, so packs becomes packs.csv but
    // packs.v2 stays as it is; a path without a slash is checked as a whole.
    if (std::string name = path.substr(path.find_last_of('/') + 1); name.find('.') == std::string::npos) path += ".csv";
    int error = 0;
    // On failure, the error code becomes a save-failure message naming the path, and the export
    // returns false.
    if (!BinaryFile::WriteAtomically(path, m_pModel->Csv(), error)) {
        m_prompter.Message(BinaryFile::ErrorMessage(error, path, FrameworkMessages::kFailedToSave, true),
                           Prompter::Icon::Exclamation);
        return false;
    }
    return true;
}

void TestTableDock::SetFahrenheit(bool fahrenheit) { m_pModel->SetFahrenheit(fahrenheit); }

void TestTableDock::OpenMatchCells() {
    // The dialog is created once and reused; later calls only refresh it and bring it to the
    // front.
    if (!m_pMatchCells) {
        m_pMatchCells = new CMatchCellsDialog(this);
        connect(m_pMatchCells, &CMatchCellsDialog::CellsChosen, this, [this](const std::vector<std::size_t>& cells) {
            std::vector<const TestRun*> tests;
            for (const std::size_t cell : cells)
                if (cell < m_matched.size()) tests.push_back(m_matched[cell]);
            SelectTests(tests);
        });
        connect(m_pMatchCells, &CMatchCellsDialog::PrintClicked, this, &TestTableDock::PrintGroups);
    }
    FollowMatchCells();
    m_pMatchCells->show();
    m_pMatchCells->raise();
    m_pMatchCells->activateWindow();
}

void TestTableDock::FollowMatchCells() {
    // Does nothing until the dialog exists, so model signals that arrive before then cost nothing.
    if (!m_pMatchCells) return;
    std::vector<const TestRun*> tests;
    std::vector<CMatchCellsDialog::Cell> cells;
    // Walks the source rows, so the dialog lists tests in document order; m_matched keeps the same
    // order, which lets the dialog's indexes map back to tests.
    for (int row = 0; row < m_pModel->rowCount(); ++row) {
        const TestRun* test = m_pModel->TestAt(row);
        const TestStatistics& stats = m_pModel->StatisticsAt(row);
        tests.push_back(test);
        cells.push_back({QString::fromStdString(TextDecoding::ToUtf8(test->name)), stats.ampHours,
                         stats.internalResistance});
    }
    m_matched = std::move(tests);
    m_pMatchCells->SetCells(std::move(cells));
}

void TestTableDock::PrintGroups() {
    // Stops without a message when there is no dialog or the print dialog returns false.
    if (!m_pMatchCells || !m_dialogs.RunPrintDialog(m_pMatchCells, m_printer)) return;
    const std::string title = m_doc.GetTitle();
    m_printer.setDocName(QString::fromStdString(TextDecoding::ToUtf8(title)) + " - Match Cells");
    // %x and %X are the strftime locale date and time.
    const QString date = QString::fromStdString(TextDecoding::ToUtf8(FormatLocalTime(m_app.WallSeconds(), "%x %X")));
    const TextPagePrinter::Result printed =
        TextPagePrinter::Print(m_printer, QString::fromStdString(TextDecoding::ToUtf8(title)) + ": " +
                                              m_pMatchCells->Heading(),
                               "Printed " + date, m_pMatchCells->Blocks());
    // There are two failure reports: the printer never started, or writing the output file failed,
    // and that message names the output file.
    if (!printed.started)
        m_prompter.Message("The packs could not be printed: the printer did not start.", Prompter::Icon::Exclamation);
    else if (printed.fileError != 0)
        m_prompter.Message(BinaryFile::ErrorMessage(printed.fileError, m_printer.outputFileName().toLocal8Bit().toStdString(),
                                                    FrameworkMessages::kFailedToSave, true),
                           Prompter::Icon::Exclamation);
}
