#include "mainwnd/TestTableSortModel.h"

#include "mainwnd/TestTableModel.h"

TestTableSortModel::TestTableSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TestTableModel::kSortRole);
    // A running test's row moves to its place as its values grow.
    setDynamicSortFilter(true);
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
    m_names.setNumericMode(true);
}

bool TestTableSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    // The view turns the order round for a descending sort: a blank that
    // is to stay last comes "first" then.
    if (!a.isValid() || !b.isValid()) return a.isValid() == (sortOrder() == Qt::AscendingOrder) && a.isValid() != b.isValid();
    if (a.typeId() == QMetaType::QString) return m_names.compare(a.toString(), b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}
