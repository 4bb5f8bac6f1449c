/*
 * Shows cells grouped into packs. Regroup recomputes the groups with CellMatching::Match and
 * refills the tree with a bold item for each pack and a child for each cell, each tagged with its
 * index. Regroup runs at construction, on each pack-size change, and when SetCells gets different
 * cells, and it restores the selection wherever it survives. Selecting emits CellsChosen, and
 * Blocks and Heading give the same content as text.
 */
#include "dialogs/CMatchCellsDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Three decimals, so 1.23456 shows as "1.235 Ah".
QString AmpHours(double ah) { return QString::asprintf("%.3f Ah", ah); }

// Ohms shown in milliohms; "-" where not measured.
QString Milliohms(const std::optional<double>& ohms) {
    // Converts to milliohms with one decimal, so 0.0123 ohm shows as "12.3 mΩ".
    return ohms ? QString::asprintf("%.1f m\u03a9", *ohms * 1000) : QString("-");
}

// Both roles are stored on column 0. Whether an item has a parent decides which role is read: a
// child is a cell, a top-level item is a pack.
constexpr int kPackRole = Qt::UserRole;       // on a pack's item: its place
constexpr int kCellRole = Qt::UserRole + 1;   // on a cell's item: its index

}  // namespace

CMatchCellsDialog::CMatchCellsDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Match Cells");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel("&Cells in a pack:");
    m_pPackSize = new QSpinBox;
    m_pPackSize->setRange(1, 99);
    m_pPackSize->setValue(kDefaultPackSize);
    caption->setBuddy(m_pPackSize);
    row->addWidget(caption);
    row->addWidget(m_pPackSize);
    row->addStretch();
    layout->addLayout(row);
    m_pGroups = new QTreeWidget;
    m_pGroups->setColumnCount(3);
    m_pGroups->setHeaderLabels({"Pack / cell", "Capacity", "Resistance"});
    m_pGroups->setRootIsDecorated(true);
    m_pGroups->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pGroups->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_pGroups, 1);
    m_pLeftOver = new QLabel;
    m_pLeftOver->setWordWrap(true);
    layout->addWidget(m_pLeftOver);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    m_pPrint = buttons->addButton("&Print...", QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pPrint, &QPushButton::clicked, this, &CMatchCellsDialog::PrintClicked);
    connect(m_pPackSize, &QSpinBox::valueChanged, this, &CMatchCellsDialog::Regroup);
    connect(m_pGroups, &QTreeWidget::itemSelectionChanged, this, &CMatchCellsDialog::OnSelection);
    resize(460, 420);
    // With no cells yet, the label reads "No tests on the chart." and Print starts disabled.
    Regroup();
}

void CMatchCellsDialog::SetCells(std::vector<Cell> cells) {
    // Cells equal in name, amp-hours and resistance leave the tree and its selection untouched.
    if (cells == m_cells) return;
    m_cells = std::move(cells);
    Regroup();
}

void CMatchCellsDialog::SetPackSize(int size) { m_pPackSize->setValue(size); }

int CMatchCellsDialog::PackSize() const { return m_pPackSize->value(); }

void CMatchCellsDialog::Regroup() {
    // What was chosen: a cell, or a pack by its cells.
    std::optional<std::size_t> chosenCell;
    std::vector<std::size_t> chosenPack;
    // The selection is captured before Match replaces m_result, because a pack index only means
    // something in the old groups. A pack is therefore remembered by its list of cells.
    if (const QList<QTreeWidgetItem*> chosen = m_pGroups->selectedItems(); !chosen.isEmpty()) {
        const QTreeWidgetItem* item = chosen.first();
        if (item->parent()) chosenCell = item->data(0, kCellRole).toULongLong();
        else chosenPack = m_result.groups[item->data(0, kPackRole).toULongLong()].cells;
    }
    std::vector<CellMatching::Cell> cells;
    // Each cell's index into m_cells goes in with it, and the group and left-over entries are used
    // below as those indexes.
    for (std::size_t i = 0; i < m_cells.size(); ++i) cells.push_back({i, m_cells[i].ampHours, m_cells[i].resistance});
    m_result = CellMatching::Match(std::move(cells), static_cast<std::size_t>(PackSize()));
    QTreeWidgetItem* again = nullptr;
    {
        // Blocking signals keeps clear and the reselection from firing itemSelectionChanged, so
        // OnSelection does not emit while the tree is rebuilt.
        const QSignalBlocker quiet(m_pGroups);
        m_pGroups->clear();
        for (std::size_t g = 0; g < m_result.groups.size(); ++g) {
            auto* pack = new QTreeWidgetItem(m_pGroups, {PackHeading(g)});
            pack->setData(0, kPackRole, static_cast<qulonglong>(g));
            pack->setFirstColumnSpanned(true);
            QFont bold = pack->font(0);
            bold.setBold(true);
            pack->setFont(0, bold);
            // A pack is found again only when a new group holds the same cells in the same order.
            if (!chosenPack.empty() && m_result.groups[g].cells == chosenPack) again = pack;
            for (const std::size_t cell : m_result.groups[g].cells) {
                auto* item = new QTreeWidgetItem(pack, CellColumns(cell));
                item->setData(0, kCellRole, static_cast<qulonglong>(cell));
                item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
                item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
                // A chosen cell is found again wherever it now sits, even in another pack.
                if (chosenCell == cell) again = item;
            }
        }
        m_pGroups->expandAll();
        if (again) again->setSelected(true);
    }
    m_pLeftOver->setText(LeftOverText());
    // Print is enabled only when at least one pack was made.
    m_pPrint->setEnabled(!m_result.groups.empty());
    // A choice that is gone chooses nothing.
    if (!again && (chosenCell || !chosenPack.empty())) emit CellsChosen({});
}

// Packs are numbered from 1 in their headings.
QString CMatchCellsDialog::PackHeading(std::size_t pack) const {
    const CellMatching::Group& group = m_result.groups[pack];
    return QString("Pack %1: spread %2, %3 (mean %4)")
        .arg(pack + 1)
        .arg(AmpHours(group.ampHourSpread), Milliohms(group.resistanceSpread), AmpHours(group.meanAmpHours));
}

QStringList CMatchCellsDialog::CellColumns(std::size_t cell) const {
    const Cell& c = m_cells[cell];
    return {c.name, AmpHours(c.ampHours), Milliohms(c.resistance)};
}

QString CMatchCellsDialog::LeftOverText() const {
    // Empty m_cells is tested first, so with no cells at all the text never mentions the pack
    // size.
    if (m_cells.empty()) return "No tests on the chart.";
    if (m_result.groups.empty())
        return QString("Fewer than %1 cells: no pack can be made.").arg(PackSize());
    if (m_result.leftOver.empty()) return "No cell is left over.";
    QStringList names;
    for (const std::size_t cell : m_result.leftOver) names << m_cells[cell].name;
    return "Left over: " + names.join(", ");
}

QString CMatchCellsDialog::Heading() const {
    return QString("Match Cells: %1 packs of %2 out of %3 cells")
        .arg(m_result.groups.size())
        .arg(PackSize())
        .arg(m_cells.size());
}

// Always ends with a block holding the left-over line, even when no pack was made.
std::vector<QStringList> CMatchCellsDialog::Blocks() const {
    std::vector<QStringList> blocks;
    for (std::size_t g = 0; g < m_result.groups.size(); ++g) {
        QStringList block{PackHeading(g)};
        for (const std::size_t cell : m_result.groups[g].cells) block << CellColumns(cell).join('\t');
        blocks.push_back(block);
    }
    blocks.push_back({LeftOverText()});
    return blocks;
}

void CMatchCellsDialog::OnSelection() {
    const QList<QTreeWidgetItem*> chosen = m_pGroups->selectedItems();
    std::vector<std::size_t> cells;
    if (!chosen.isEmpty()) {
        const QTreeWidgetItem* item = chosen.first();
        // A cell item gives its one index and a pack item gives all its cells. An empty selection
        // emits an empty list, which chooses nothing.
        if (item->parent()) cells.push_back(item->data(0, kCellRole).toULongLong());
        else cells = m_result.groups[item->data(0, kPackRole).toULongLong()].cells;
    }
    emit CellsChosen(cells);
}
