#pragma once

#include <QDockWidget>
#include <vector>

class CDravikApp;
class CDravikDoc;
class CDravikView;
class CMatchCellsDialog;
class FileDialogs;
class ModalDialogs;
class Prompter;
class QPrinter;
class QPushButton;
class QTableView;
class TestRun;
class TestTableModel;
class TestTableSortModel;

// The test table beside the chart: a row a test on the chart, sortable by
// any column; the tests chosen in it are highlighted on the chart. Copy puts
// the chosen rows on the clipboard, Export Table writes every test as CSV,
// and Match Cells groups the tests into packs.
class TestTableDock : public QDockWidget {
    Q_OBJECT
public:
    struct Services {
        CDravikApp& app;
        CDravikDoc& doc;
        CDravikView& view;
        Prompter& prompter;
        FileDialogs& files;
        ModalDialogs& dialogs;
        QPrinter& printer;
    };

    explicit TestTableDock(Services services, QWidget* parent = nullptr);
    ~TestTableDock() override;

    QTableView* Table() const { return m_pTable; }
    TestTableModel& Model() const { return *m_pModel; }
    QPushButton* MatchCellsButton() const { return m_pMatch; }
    // Open while Match Cells is shown; none before.
    CMatchCellsDialog* MatchCells() const { return m_pMatchCells; }

    // The chosen tests, in the table's order.
    std::vector<const TestRun*> SelectedTests() const;
    void SelectTests(const std::vector<const TestRun*>& tests);
    // Whether Edit > Copy serves the table now: it has the focus and rows
    // are chosen.
    bool CanCopy() const;
    void Copy();
    // File > Export Table: asks for the file, writes it whole or not at all.
    bool ExportTable();
    void OpenMatchCells();
    void SetFahrenheit(bool fahrenheit);
    // The dock's width that shows every column whole, with room for the
    // scroll bar that more rows bring.
    int WidthForColumns();

    // Whether the table is shown, as the settings remember it.
    static bool Shown(CDravikApp& app);
    static void RememberShown(CDravikApp& app, bool shown);

signals:
    void SelectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSelection();
    void FollowMatchCells();
    void PrintGroups();

    CDravikApp& m_app;
    CDravikDoc& m_doc;
    CDravikView& m_view;
    Prompter& m_prompter;
    FileDialogs& m_files;
    ModalDialogs& m_dialogs;
    QPrinter& m_printer;
    TestTableModel* m_pModel = nullptr;
    TestTableSortModel* m_pSorted = nullptr;
    QTableView* m_pTable = nullptr;
    QPushButton* m_pMatch = nullptr;
    CMatchCellsDialog* m_pMatchCells = nullptr;
    // The tests of the cells Match Cells lists, by its indexes.
    std::vector<const TestRun*> m_matched;
};
