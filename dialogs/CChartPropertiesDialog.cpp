#include "dialogs/CChartPropertiesDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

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
    auto* ranges = new QGridLayout;
    ranges->addWidget(new QLabel("&Voltage Range:"), 0, 0);
    ranges->addWidget(m_pVoltBottom, 0, 1);
    ranges->addWidget(new QLabel("to"), 0, 2);
    ranges->addWidget(m_pVoltTop, 0, 3);
    ranges->addWidget(new QLabel("&AmpHr Range:"), 1, 0);
    ranges->addWidget(m_pAmpHrStart, 1, 1);
    ranges->addWidget(new QLabel("to"), 1, 2);
    ranges->addWidget(m_pAmpHrEnd, 1, 3);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("&Title:"));
    left->addWidget(m_pTitle);
    left->addWidget(show);
    left->addLayout(ranges);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(buttons, 0, Qt::AlignTop);

    m_pGridlines->setChecked(m_values.showGridlines);
    m_pLegend->setChecked(m_values.showLegend);
    m_pCutoff->setChecked(m_values.showCutoffLine);
    m_pTitle->setText(QString::fromLocal8Bit(m_values.title.c_str()));
    DataExchange::Show(m_pVoltTop, m_values.voltTop);
    DataExchange::Show(m_pVoltBottom, m_values.voltBottom);
    DataExchange::Show(m_pAmpHrEnd, m_values.ampHrEnd);
    DataExchange::Show(m_pAmpHrStart, m_values.ampHrStart);
    m_pCutoff->setEnabled(!testRunning);

    connect(buttons, &QDialogButtonBox::accepted, this, &CChartPropertiesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CChartPropertiesDialog::accept() {
    DataExchange dx(m_prompter);
    Values v;
    v.showGridlines = m_pGridlines->isChecked();
    v.showLegend = m_pLegend->isChecked();
    v.showCutoffLine = m_pCutoff->isChecked();
    v.title = m_pTitle->text().toLocal8Bit().toStdString();
    if (!dx.Read(m_pVoltTop, v.voltTop) || !dx.Range(m_pVoltTop, v.voltTop, 0, 30)) return;
    if (!dx.Read(m_pVoltBottom, v.voltBottom) || !dx.Range(m_pVoltBottom, v.voltBottom, 0, 30)) return;
    if (!dx.Read(m_pAmpHrEnd, v.ampHrEnd) || !dx.Range(m_pAmpHrEnd, v.ampHrEnd, 0, 999)) return;
    if (!dx.Read(m_pAmpHrStart, v.ampHrStart) || !dx.Range(m_pAmpHrStart, v.ampHrStart, 0, 999))
        return;
    // The accepted ranges are never empty or reversed.
    if (v.ampHrStart > v.ampHrEnd) std::swap(v.ampHrStart, v.ampHrEnd);
    if (v.ampHrStart == v.ampHrEnd) v.ampHrEnd = v.ampHrStart + 0.1f;
    if (v.voltBottom > v.voltTop) std::swap(v.voltBottom, v.voltTop);
    if (v.voltBottom == v.voltTop) v.voltTop = v.voltBottom + 1;
    m_values = v;
    QDialog::accept();
}
