/*
 * Builds the preferences form from a copy of the caller's Values and writes the controls back into
 * that copy only when OK finds a readable limit. The constructor puts each value into its control.
 * OnUnit rewrites the limit's text whenever the checked unit changes, so the number always matches
 * the unit shown. accept reads every control into a fresh Values and ends the dialog, so Result
 * gives the confirmed values after an accepted exec and the unchanged input otherwise.
 */
#include "dialogs/CPreferencesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "data/TextFormat.h"
#include "dialogs/DataExchange.h"

// The limit's text counts as Fahrenheit only when temperatureUnits is 0. With 1 or -1 it counts as
// Celsius, so a first click on Fahrenheit converts it.
CPreferencesDialog::CPreferencesDialog(const Values& values, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_values(values), m_prompter(prompter), m_bLimitInFahrenheit(values.temperatureUnits == 0) {
    setWindowTitle("Preferences");
    m_pFahrenheit = new QRadioButton("Degrees &Fahrenheit");
    m_pCelsius = new QRadioButton("Degrees &Celsius");
    // The group makes the two buttons exclusive; its ids, 0 and 1, match the values of
    // temperatureUnits.
    auto* units = new QButtonGroup(this);
    units->addButton(m_pFahrenheit, 0);
    units->addButton(m_pCelsius, 1);
    m_pSaveWindow = new QCheckBox("Save &window size and position");
    m_pStop = new QCheckBox("Stop test when battery &temperature reaches");
    m_pLimit = new QLineEdit;
    m_pLimit->setMaximumWidth(60);
    m_pDeg = new QLabel("deg");
    m_pMonochrome = new QCheckBox("Print charts in black-and-white");
    m_pNotify = new QCheckBox("&Notify the desktop when a test stops by itself");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pFahrenheit, 0, 0, 1, 3);
    layout->addWidget(m_pCelsius, 1, 0, 1, 3);
    layout->addWidget(m_pSaveWindow, 2, 0, 1, 3);
    layout->addWidget(m_pStop, 3, 0);
    layout->addWidget(m_pLimit, 3, 1);
    layout->addWidget(m_pDeg, 3, 2);
    layout->addWidget(m_pMonochrome, 4, 0, 1, 3);
    layout->addWidget(m_pNotify, 5, 0, 1, 3);
    layout->addWidget(buttons, 6, 0, 1, 3);

    // Push the values into the controls.
    m_pFahrenheit->setChecked(m_values.temperatureUnits == 0);
    // With temperatureUnits at -1 neither button starts checked, and accept writes -1 back unless
    // one is clicked.
    m_pCelsius->setChecked(m_values.temperatureUnits == 1);
    m_pSaveWindow->setChecked(m_values.saveWindowPlacement);
    m_pStop->setChecked(m_values.stopAtTemperature);
    DataExchange::Show(m_pLimit, m_values.temperatureLimit);
    m_pMonochrome->setChecked(m_values.monochrome);
    m_pNotify->setChecked(m_values.notifyTestEnd);
    // Without a probe the stop row is greyed out but keeps its values, and accept still reads the
    // limit box.
    if (!m_values.probePresent) {
        m_pStop->setEnabled(false);
        m_pLimit->setEnabled(false);
        m_pDeg->setEnabled(false);
    } else {
        // The limit is editable only while its check box is ticked; the clicked connection below
        // keeps it that way.
        m_pLimit->setEnabled(m_pStop->isChecked());
    }

    connect(m_pFahrenheit, &QRadioButton::clicked, this, [this] { OnUnit(true); });
    connect(m_pCelsius, &QRadioButton::clicked, this, [this] { OnUnit(false); });
    connect(m_pStop, &QCheckBox::clicked, this, [this] { m_pLimit->setEnabled(m_pStop->isChecked()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Example: 140 in Fahrenheit switched to Celsius gives (140 - 32) * 5/9 = 60, shown as "60"; 45
// switched back gives 45 * 1.8 + 32 = 113.
void CPreferencesDialog::OnUnit(bool fahrenheit) {
    // A click on the unit already in use must not convert the text a second time.
    if (fahrenheit == m_bLimitInFahrenheit) return;
    const double number = LeadingNumber(m_pLimit->text().toStdString());
    const float converted = fahrenheit ? static_cast<float>(number * 1.8 + 32)
                                       : static_cast<float>((number - 32) * 0.5555555555555556);
    // Whole degrees, halves to the even neighbour.
    m_pLimit->setText(QString::number(static_cast<int>(std::nearbyint(converted))));
    m_bLimitInFahrenheit = fahrenheit;
}

// Fields go into a copy first, so a refused limit leaves m_values as it was and the dialog stays
// open with the focus on the box.
void CPreferencesDialog::accept() {
    DataExchange dx(m_prompter);
    Values v = m_values;
    // With neither button checked the unit is stored as -1.
    v.temperatureUnits = m_pFahrenheit->isChecked() ? 0 : m_pCelsius->isChecked() ? 1 : -1;
    v.saveWindowPlacement = m_pSaveWindow->isChecked();
    v.stopAtTemperature = m_pStop->isChecked();
    if (!dx.Read(m_pLimit, v.temperatureLimit)) return;
    v.monochrome = m_pMonochrome->isChecked();
    v.notifyTestEnd = m_pNotify->isChecked();
    m_values = v;
    QDialog::accept();
}
