#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>
#include <vector>

#include "data/CellMatching.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// Match Cells: the tested cells in packs of a chosen size with the least
// spread of amp-hours, then of internal resistance (CellMatching), each
// pack with its spread, and the cells left over. It works on the values it
// is given, never on the analyzer; choosing a pack, or a cell in it, says
// which cells to highlight; Print asks for the groups to be printed.
class CMatchCellsDialog : public QDialog {
    Q_OBJECT
public:
    struct Cell {
        QString name;
        double ampHours = 0;
        std::optional<double> resistance;  // ohms
        bool operator==(const Cell&) const = default;
    };

    explicit CMatchCellsDialog(QWidget* parent = nullptr);

    // The cells to group: the packs are found again when a value changed,
    // and what was chosen stays chosen where it is still there.
    void SetCells(std::vector<Cell> cells);
    void SetPackSize(int size);
    int PackSize() const;
    const CellMatching::Result& Groups() const { return m_result; }
    // What the dialog shows, as lines: a block for each pack (its heading,
    // then a line a cell, its name, amp-hours and resistance separated by
    // tabs), then the line of the cells left over.
    std::vector<QStringList> Blocks() const;
    QString Heading() const;

    QSpinBox* PackSizeBox() const { return m_pPackSize; }
    QTreeWidget* GroupList() const { return m_pGroups; }
    QLabel* LeftOverLabel() const { return m_pLeftOver; }
    QPushButton* PrintButton() const { return m_pPrint; }

    static constexpr int kDefaultPackSize = 4;

signals:
    // Indexes into the cells given.
    void CellsChosen(const std::vector<std::size_t>& cells);
    void PrintClicked();

private:
    void Regroup();
    void OnSelection();
    QString PackHeading(std::size_t pack) const;
    QStringList CellColumns(std::size_t cell) const;
    QString LeftOverText() const;

    std::vector<Cell> m_cells;
    CellMatching::Result m_result;
    QSpinBox* m_pPackSize = nullptr;
    QTreeWidget* m_pGroups = nullptr;
    QLabel* m_pLeftOver = nullptr;
    QPushButton* m_pPrint = nullptr;
};
