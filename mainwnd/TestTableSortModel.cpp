#include "mainwnd/TestTableSortModel.h"

#include "mainwnd/TestTableModel.h"

TestTableSortModel::TestTableSortModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setSortRole(TestTableModel::kSortRole);
    // A running test's row moves to its place as its values grow.
    setDynamicSortFilter(true);
    m_names.setCaseSensitivity(Qt::CaseInsensitive);
}

bool TestTableSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QVariant a = left.data(sortRole()), b = right.data(sortRole());
    // The view turns the order round for a descending sort: a blank that
    // is to stay last comes "first" then.
    if (!a.isValid() || !b.isValid()) return a.isValid() == (sortOrder() == Qt::AscendingOrder) && a.isValid() != b.isValid();
    if (a.typeId() == QMetaType::QString) return CompareNames(a.toString(), b.toString()) < 0;
    return a.toDouble() < b.toDouble();
}

int TestTableSortModel::CompareNames(const QString& a, const QString& b) const {
    // Not every collator counts numbers (the C locale's does not): the runs
    // of digits and of the rest are compared in turn.
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto run = [&](const QString& s, qsizetype at) {
        qsizetype end = at;
        while (end < s.size() && digit(s[end]) == digit(s[at])) ++end;
        return QStringView(s).mid(at, end - at);
    };
    const auto number = [](QStringView v) {
        while (v.size() > 1 && v.front() == u'0') v = v.mid(1);
        return v;
    };
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const QStringView x = run(a, i), y = run(b, j);
        int order = 0;
        if (digit(x.front()) && digit(y.front())) {
            // The longer number is the larger one.
            const QStringView p = number(x), q = number(y);
            order = p.size() != q.size() ? (p.size() < q.size() ? -1 : 1) : p.compare(q);
        } else {
            order = m_names.compare(x, y);
        }
        if (order != 0) return order;
        i += x.size();
        j += y.size();
    }
    return (i < a.size() ? 1 : 0) - (j < b.size() ? 1 : 0);
}
