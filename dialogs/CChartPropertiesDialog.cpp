/*
 * Edits the chart's display settings. The constructor fills the check boxes, the title and four
 * range boxes from Values, remembering the exact text shown in each range box. accept builds a
 * fresh Values, keeps each range's original number when its box is untouched, and orders and
 * widens the ranges before storing them.
 */
#include "dialogs/CChartPropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

#include "chart/AmpHourTicks.h"
#include "chart/VoltageTicks.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"
#include "dialogs/DataExchange.h"

CChartPropertiesDialog::CChartPropertiesDialog(const Values& values, bool testRunning, Prompter& prompter,
                                               QWidget* parent)
    : QDialog(parent), m_values(values), m_prompter(prompter) {
    setWindowTitle("Chart Properties");
    m_pTitle = new QLineEdit;
    m_pGridlines = new QCheckBox("&Gridlines");
    m_pLegend = new QCheckBox("&Legend");
    m_pCutoff = new QCheckBox("&Cutoff Voltage Line");
    m_pVoltBottom = new QLineEdit;
    m_pVoltTop = new QLineEdit;
    m_pAmpHrStart = new QLineEdit;
    m_pAmpHrEnd = new QLineEdit;
    for (QLineEdit* e : {m_pVoltBottom, m_pVoltTop, m_pAmpHrStart, m_pAmpHrEnd}) e->setMaximumWidth(60);

    auto* show = new QGroupBox("Show");
    auto* showLayout = new QVBoxLayout(show);
    showLayout->addWidget(m_pGridlines);
    showLayout->addWidget(m_pLegend);
    showLayout->addWidget(m_pCutoff);
    // Each label's mnemonic takes the focus to the box it names.
    const auto label = [](const char* text, QWidget* buddy) {
        auto* l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    auto* ranges = new QGridLayout;
    ranges->addWidget(label("&Voltage Range:", m_pVoltBottom), 0, 0);
    ranges->addWidget(m_pVoltBottom, 0, 1);
    ranges->addWidget(new QLabel("to"), 0, 2);
    ranges->addWidget(m_pVoltTop, 0, 3);
    ranges->addWidget(label("&AmpHr Range:", m_pAmpHrStart), 1, 0);
    ranges->addWidget(m_pAmpHrStart, 1, 1);
    ranges->addWidget(new QLabel("to"), 1, 2);
    ranges->addWidget(m_pAmpHrEnd, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);

    auto* left = new QVBoxLayout;
    left->addWidget(label("&Title:", m_pTitle));
    left->addWidget(m_pTitle);
    left->addWidget(show);
    left->addLayout(ranges);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttons, 0, Qt::AlignTop);

    m_pGridlines->setChecked(m_values.showGridlines);
    m_pLegend->setChecked(m_values.showLegend);
    m_pCutoff->setChecked(m_values.showCutoffLine);
    // The stored title passes through TextDecoding::ToUtf8 for display. accept stores the box's
    // text as toStdString gives it, which is UTF-8.
    m_pTitle->setText(QString::fromStdString(TextDecoding::ToUtf8(m_values.title)));
    // The ranges as the chart's scales number them; a box left as shown keeps
    // its exact value.
    const char* ampHrFormat = AmpHourTicks::FormatFor(m_values.ampHrEnd);
    Show(m_pVoltTop, VoltageTicks::kFormat, m_values.voltTop);
    Show(m_pVoltBottom, VoltageTicks::kFormat, m_values.voltBottom);
    Show(m_pAmpHrEnd, ampHrFormat, m_values.ampHrEnd);
    Show(m_pAmpHrStart, ampHrFormat, m_values.ampHrStart);
    // While a test runs the cutoff box can't be changed, but accept still reads whatever state it
    // shows.
    m_pCutoff->setEnabled(!testRunning);

    connect(buttons, &QDialogButtonBox::accepted, this, &CChartPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Records the text it puts in the box, so that Read can later tell whether the user changed it.
void CChartPropertiesDialog::Show(QLineEdit* edit, const char* format, double value) {
    const QString text = QString::fromStdString(Format(format, value));
    edit->setText(text);
    m_shown[edit] = text;
}

template <typename T>
bool CChartPropertiesDialog::Read(DataExchange& dx, QLineEdit* edit, T shown, T& value, double high) {
    // An untouched box yields the unrounded value. For example, if the format shows 12.3456 as
    // "12.35", leaving that box alone keeps 12.3456.
    if (edit->text() == m_shown[edit]) value = shown;
    else if (!dx.Read(edit, value)) return false;
    // Both kept and typed values must lie from 0 to high. A refusal returns false.
    return dx.Range(edit, value, 0, high);
}

void CChartPropertiesDialog::accept() {
    DataExchange dx(m_prompter);
    Values v;
    v.showGridlines = m_pGridlines->isChecked();
    v.showLegend = m_pLegend->isChecked();
    v.showCutoffLine = m_pCutoff->isChecked();
    v.title = m_pTitle->text().toStdString();
    // Top is read before bottom and end before start. The first refused box ends accept with
    // nothing stored and the dialog still open.
    if (!Read(dx, m_pVoltTop, m_values.voltTop, v.voltTop, kMaxVolts)) return;
    if (!Read(dx, m_pVoltBottom, m_values.voltBottom, v.voltBottom, kMaxVolts)) return;
    if (!Read(dx, m_pAmpHrEnd, m_values.ampHrEnd, v.ampHrEnd, kMaxAmpHours)) return;
    if (!Read(dx, m_pAmpHrStart, m_values.ampHrStart, v.ampHrStart, kMaxAmpHours)) return;
    // The accepted ranges are never empty or reversed.
    if (v.ampHrStart > v.ampHrEnd) std::swap(v.ampHrStart, v.ampHrEnd);
    // Equal ends are widened, so a range of 5 to 5 amp-hours becomes 5 to 5.1.
    if (v.ampHrStart == v.ampHrEnd) v.ampHrEnd = v.ampHrStart + 0.1f;
    if (v.voltBottom > v.voltTop) std::swap(v.voltBottom, v.voltTop);
    // A reversed range such as 14 to 10 volts has already been swapped to 10 to 14, and 12 to 12
    // becomes 12 to 13.
    if (v.voltBottom == v.voltTop) v.voltTop = v.voltBottom + 1;
    // m_values changes only here, so Cancel leaves Result returning the values given.
    m_values = v;
    QDialog::accept();
}
