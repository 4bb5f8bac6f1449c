/*
 * Asks for the present temperature in a Celsius box and a Fahrenheit box kept in step. Typing in
 * either box rewrites the other, and the m_bUpdating flag stops that rewrite from echoing back. OK
 * reads and range-checks both boxes through DataExchange and stores them only when both pass.
 */
#include "dialogs/CCalibrateTempDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "data/TextFormat.h"
#include "dialogs/DataExchange.h"

CCalibrateTempDialog::CCalibrateTempDialog(float celsius, float fahrenheit, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_fCelsius(celsius), m_fFahrenheit(fahrenheit), m_prompter(prompter) {
    setWindowTitle("Calibrate Temperature Probe");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(
        "To calibrate the Ardan's temperature probe, please enter the present temperature.\n\n"
        "Typical room temperature is about 20 \u00b0C.");
    text->setWordWrap(true);
    layout->addWidget(text);
    m_pCelsius = new QLineEdit;
    m_pFahrenheit = new QLineEdit;
    auto* form = new QFormLayout;
    form->addRow("Degrees C:", m_pCelsius);
    form->addRow("Degrees F:", m_pFahrenheit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);

    // The two values come in agreeing; neither rewrites the other here.
    m_bUpdating = true;
    DataExchange::Show(m_pCelsius, m_fCelsius);
    DataExchange::Show(m_pFahrenheit, m_fFahrenheit);
    m_bUpdating = false;

    connect(m_pCelsius, &QLineEdit::textChanged, this, &CCalibrateTempDialog::OnCelsiusChanged);
    connect(m_pFahrenheit, &QLineEdit::textChanged, this, &CCalibrateTempDialog::OnFahrenheitChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCalibrateTempDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CCalibrateTempDialog::OnCelsiusChanged() {
    // Setting the Fahrenheit text below fires OnFahrenheitChanged. The flag makes that call return
    // at once, so the Celsius text being typed is not reformatted under the cursor.
    if (m_bUpdating) return;
    m_bUpdating = true;
    // LeadingNumber takes the number the text starts with. For example, 20 gives 20 * 1.8 + 32 =
    // 68, shown as "68.0".
    const float c = static_cast<float>(LeadingNumber(m_pCelsius->text().toStdString()));
    m_pFahrenheit->setText(QString::fromStdString(Format("%.1f", c * 1.8f + 32.0f)));
    m_bUpdating = false;
}

void CCalibrateTempDialog::OnFahrenheitChanged() {
    if (m_bUpdating) return;
    m_bUpdating = true;
    const float f = static_cast<float>(LeadingNumber(m_pFahrenheit->text().toStdString()));
    // The factor 0.5555556 is 5/9, so 68 gives (68 - 32) * 5/9 = 20, shown as "20.0".
    m_pCelsius->setText(QString::fromStdString(Format("%.1f", (f - 32.0f) * 0.5555556f)));
    m_bUpdating = false;
}

void CCalibrateTempDialog::accept() {
    DataExchange dx(m_prompter);
    float c = 0, f = 0;
    // Celsius must lie from -10 to 100 and Fahrenheit from 14 to 212, the same span in both
    // scales. Each box is checked on its own, and a refusal returns with the dialog still open and
    // nothing stored.
    if (!dx.Read(m_pCelsius, c) || !dx.Range(m_pCelsius, c, -10, 100)) return;
    if (!dx.Read(m_pFahrenheit, f) || !dx.Range(m_pFahrenheit, f, 14, 212)) return;
    m_fCelsius = c;
    m_fFahrenheit = f;
    QDialog::accept();
}
