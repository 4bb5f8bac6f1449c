#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

// The test table in the order of a column: numbers as numbers, names in the
// user's language without regard to case and with the numbers in them
// counted ("Cell 2" before "Cell 10"), and blank cells last in either
// direction; rows alike keep the order they had, so that a sort by one
// column and then another orders by both.
class TestTableSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TestTableSortModel(QObject* parent = nullptr);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // Below 0, 0 or above: the runs of digits in the names compared as numbers.
    int CompareNames(const QString& a, const QString& b) const;

    QCollator m_names;
};
