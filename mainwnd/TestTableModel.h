#pragma once

#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "data/DocumentView.h"
#include "data/TestStatistics.h"

class CDravikDoc;
class TestRun;

// The tests on the chart as table rows, in the document's order: what each
// gave (TestStatistics), shown as the rest of the window shows such values.
// It follows the document: tests that come or go are rows inserted or
// removed, and a new sample updates its test's row.
class TestTableModel : public QAbstractTableModel, public DocumentView {
    Q_OBJECT
public:
    enum Column {
        kName,
        kStart,
        kDuration,
        kTestAmps,
        kAmpHours,
        kWattHours,
        kAverageVolts,
        kRatedPercent,
        kResistance,
        kMaxBatteryTemp,
        kColumns
    };
    // The value a column sorts by: a number, or the name; none where blank.
    static constexpr int kSortRole = Qt::UserRole;

    explicit TestTableModel(CDravikDoc& doc, QObject* parent = nullptr);
    ~TestTableModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const TestRun* TestAt(int row) const;
    // What the test of `row` gave, as the row shows it.
    const TestStatistics& StatisticsAt(int row) const { return m_rows[static_cast<std::size_t>(row)].stats; }
    int RowOf(const TestRun* test) const;  // -1: not in the table
    // Battery temperatures in degrees Fahrenheit rather than Celsius.
    void SetFahrenheit(bool fahrenheit);

    // The rows as tab-separated text, as shown, under a header row.
    QString Tsv(const std::vector<int>& rows) const;
    // Every test as File > Export Table writes it.
    std::string Csv() const;

    void OnUpdate(DocumentView* sender, long hint) override;

private:
    struct Row {
        const TestRun* run;
        TestStatistics stats;
    };
    void Follow();

    CDravikDoc& m_doc;
    std::vector<Row> m_rows;
    bool m_bFahrenheit = false;
};
