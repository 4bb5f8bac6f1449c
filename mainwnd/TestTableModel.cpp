/*
 * Turns the document's tests into table rows, each a test with its TestStatistics, and serves them
 * to Qt views as text, alignment, tooltips and raw sort values. The model registers as a document
 * view when built and leaves when destroyed. OnUpdate sends a full refresh to Follow, and a sample
 * hint only recomputes the current test's row. Follow compares the old and new test lists, so
 * added tests and a single removal become row inserts and removes, and any other change resets the
 * model. The Fahrenheit flag is read by both data and headerData, so changing it signals both.
 */
#include "mainwnd/TestTableModel.h"

#include <algorithm>

#include "data/CDravikDoc.h"
#include "data/TestRun.h"
#include "data/TestTableCsv.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// Amp-hours and watt-hours as the readout panel shows them.
QString Energy(double value) { return Text(Format(value < 0.1 ? "%.3f" : "%.2f", value)); }

// Formats a present value after scaling it, and gives a blank when there is none; e.g. 0.0123 ohm
// with scale 1000 and "%.1f" gives "12.3".
QString Fixed(const std::optional<double>& value, const char* format, double scale = 1) {
    return value ? Text(Format(format, *value * scale)) : QString();
}

// Keeps an absent value absent; e.g. 25 gives 77.
std::optional<double> Fahrenheit(const std::optional<double>& celsius) {
    return celsius ? std::optional<double>(*celsius * 1.8 + 32) : std::nullopt;
}

// An absent statistic becomes an invalid QVariant, which the sort model treats as blank and keeps
// last.
QVariant Number(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

}  // namespace

// Follow starts from no rows here, so any tests already in the document arrive as inserted rows.
TestTableModel::TestTableModel(CDravikDoc& doc, QObject* parent) : QAbstractTableModel(parent), m_doc(doc) {
    m_doc.AddView(this);
    Follow();
}

TestTableModel::~TestTableModel() { m_doc.RemoveView(this); }

int TestTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TestTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant TestTableModel::data(const QModelIndex& index, int role) const {
    // An index past the current rows returns nothing rather than reading beyond m_rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TestRun& run = *m_rows[static_cast<std::size_t>(index.row())].run;
    const TestStatistics& stats = m_rows[static_cast<std::size_t>(index.row())].stats;
    // Converted once, so the sort value and the shown text both use the chosen unit.
    const std::optional<double> temperature = m_bFahrenheit ? Fahrenheit(stats.maxBatteryC) : stats.maxBatteryC;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(index.column() == kName ? Qt::AlignLeft | Qt::AlignVCenter
                                                           : Qt::AlignRight | Qt::AlignVCenter);
    // Sorting gets raw numbers, and the name as text, never formatted strings; a missing optional
    // statistic comes back invalid.
    if (role == kSortRole) {
        switch (index.column()) {
        case kName: return Text(TextDecoding::ToUtf8(run.name));
        case kStart: return run.startTime;
        case kDuration: return stats.seconds;
        case kTestAmps: return run.testAmps;
        case kAmpHours: return stats.ampHours;
        case kWattHours: return stats.wattHours;
        case kAverageVolts: return Number(stats.averageVolts);
        case kRatedPercent: return Number(stats.ratedPercent);
        case kResistance: return Number(stats.internalResistance);
        case kMaxBatteryTemp: return Number(temperature);
        }
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
    case kName: return Text(TextDecoding::ToUtf8(run.name));
    case kStart: return Text(TextDecoding::ToUtf8(FormatLocalTime(run.startTime, "%x %H:%M")));
    case kDuration: return Text(FormatDuration(stats.seconds));
    case kTestAmps: return Text(Format("%.2f", run.testAmps));
    case kAmpHours: return Energy(stats.ampHours);
    case kWattHours: return Energy(stats.wattHours);
    case kAverageVolts: return Fixed(stats.averageVolts, "%.2f");
    case kRatedPercent: return Fixed(stats.ratedPercent, "%.1f");
    case kResistance: return Fixed(stats.internalResistance, "%.1f", 1000);  // milliohms
    case kMaxBatteryTemp: return Fixed(temperature, "%.1f");
    }
    return {};
}

QVariant TestTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The temperature column's title and tip are built from the current unit, so kTitles and kTips
    // hold only the columns before it.
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
    const QString degrees = m_bFahrenheit ? "\u00b0F" : "\u00b0C";
    if (role == Qt::DisplayRole) {
        static const char* const kTitles[] = {"Name", "Started", "Duration", "Amps", "Ah", "Wh", "Avg V", "% Rated",
                                              "IR m\u03a9"};
        return section == kMaxBatteryTemp ? "Max " + degrees : QString::fromUtf8(kTitles[section]);
    }
    if (role == Qt::ToolTipRole) {
        static const char* const kTips[] = {
            "Test name", "When the test started", "How long it ran (h:mm:ss)", "Test Amps", "Amp-hours drawn",
            "Watt-hours drawn", "Average voltage under load", "Amp-hours in percent of the rated capacity",
            "Internal resistance in milliohms, measured at the start"};
        return section == kMaxBatteryTemp ? "Highest battery temperature (" + degrees + ")"
                                          : QString::fromUtf8(kTips[section]);
    }
    return {};
}

const TestRun* TestTableModel::TestAt(int row) const {
    // Out-of-range rows, negative ones included, give nullptr.
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].run : nullptr;
}

int TestTableModel::RowOf(const TestRun* test) const {
    // A linear search over the rows in document order.
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [test](const Row& r) { return r.run == test; });
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

void TestTableModel::SetFahrenheit(bool fahrenheit) {
    // An unchanged unit emits nothing. Otherwise the header and the whole temperature column are
    // signalled, and an empty table is skipped so that index(-1, ...) is never built.
    if (fahrenheit == m_bFahrenheit) return;
    m_bFahrenheit = fahrenheit;
    emit headerDataChanged(Qt::Horizontal, kMaxBatteryTemp, kMaxBatteryTemp);
    if (!m_rows.empty()) emit dataChanged(index(0, kMaxBatteryTemp), index(rowCount() - 1, kMaxBatteryTemp));
}

// Emits a header line of the column titles, then one line per given model row in the order given,
// with cells joined by tabs, lines joined by line breaks, and a final line break.
QString TestTableModel::Tsv(const std::vector<int>& rows) const {
    // A tab or line break of a name would split its cell.
    const auto cell = [](QString text) {
        text.replace('\t', ' ').replace('\r', ' ').replace('\n', ' ');
        return text;
    };
    QStringList lines;
    QStringList fields;
    for (int c = 0; c < kColumns; ++c) fields << headerData(c, Qt::Horizontal).toString();
    lines << fields.join('\t');
    for (const int row : rows) {
        fields.clear();
        for (int c = 0; c < kColumns; ++c) fields << cell(data(index(row, c)).toString());
        lines << fields.join('\t');
    }
    return lines.join('\n') + '\n';
}

// Works from the document rather than from m_rows, so it covers every test in TestTableCsv's
// format whatever the table's sort, and this model's temperature unit is not passed to it.
std::string TestTableModel::Csv() const {
    std::string out = TestTableCsv::Header();
    for (const auto& test : m_doc.Tests()) out += TestTableCsv::Row(m_doc.FileOf(test.get()), *test);
    return out;
}

// A hint of 0 means anything may have changed. Any other hint is taken as a new sample of the
// current test, so only that row is recomputed and signalled, and a current test missing from the
// table is ignored.
void TestTableModel::OnUpdate(DocumentView*, long hint) {
    if (hint == 0) {
        Follow();
        return;
    }
    // A new sample of the test being logged.
    const int row = RowOf(m_doc.Current());
    if (row < 0) return;
    m_rows[static_cast<std::size_t>(row)].stats = TestStatistics::Of(*m_rows[static_cast<std::size_t>(row)].run);
    emit dataChanged(index(row, 0), index(row, kColumns - 1));
}

void TestTableModel::Follow() {
    std::vector<const TestRun*> now;
    for (const auto& test : m_doc.Tests()) now.push_back(test.get());
    std::vector<const TestRun*> before;
    for (const Row& r : m_rows) before.push_back(r.run);
    // Rows are rebuilt with empty statistics, and the loop at the end fills them.
    const auto reset = [&] {
        beginResetModel();
        m_rows.clear();
        for (const TestRun* run : now) m_rows.push_back({run, {}});
        endResetModel();
    };
    // Tests added after those there (an overlay, a new test) and a test
    // removed are rows inserted and removed, so that what is chosen among
    // the others stays chosen.
    if (now.size() > before.size() && std::equal(before.begin(), before.end(), now.begin())) {
        // E.g. 3 rows before and 5 tests now, the first 3 the same: rows 3 to 4 are inserted.
        beginInsertRows({}, rowCount(), static_cast<int>(now.size()) - 1);
        for (std::size_t i = before.size(); i < now.size(); ++i) m_rows.push_back({now[i], {}});
        endInsertRows();
    } else if (now.size() + 1 == before.size()) {
        // The first place the lists differ is the removed test; e.g. before A B C D and now A C D
        // stops at C against B, so row 1 goes. If the last test went, mismatch stops at the end of
        // now.
        const auto gone = std::mismatch(now.begin(), now.end(), before.begin()).second;
        const int row = static_cast<int>(gone - before.begin());
        // If what follows does not line up, more changed than one removal.
        if (!std::equal(now.begin() + row, now.end(), gone + 1)) {
            reset();
        } else {
            beginRemoveRows({}, row, row);
            m_rows.erase(m_rows.begin() + row);
            endRemoveRows();
        }
    } else if (now != before) {
        // Reordering or several removals reset the rows; identical lists keep them.
        reset();
    }
    // A name, a test's settings or its samples may have changed.
    for (Row& r : m_rows) r.stats = TestStatistics::Of(*r.run);
    // Every cell is signalled because any statistic may have moved; an empty table is skipped so
    // that no invalid index is built.
    if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumns - 1));
}
