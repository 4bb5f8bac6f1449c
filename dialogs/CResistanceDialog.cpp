/*
 * Drives a two-current internal-resistance measurement on a ResistanceMeter and mirrors the
 * meter's state in labels. Measure reads the currents and starts the meter. Refresh is called
 * repeatedly while the meter runs: it disables the inputs while the meter is busy and shows the
 * progress, then shows the result or the failure once. reject cancels the meter before the dialog
 * closes.
 */
#include "dialogs/CResistanceDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "control/AppMessages.h"
#include "control/ResistanceMeter.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"

namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }

// A number of amperes as typed; empty text is `fallback`.
bool ReadAmps(const QLineEdit* edit, double fallback, double& amps) {
    const QString text = edit->text().trimmed();
    // An empty high box yields -1, which is handed on to DefaultLowAmps and Start as it is.
    if (text.isEmpty()) {
        amps = fallback;
        return true;
    }
    bool ok = false;
    // Text that is no number sets ok to false, and the caller shows the bad-currents message.
    amps = text.toDouble(&ok);
    return ok;
}

}  // namespace

CResistanceDialog::CResistanceDialog(ResistanceMeter& meter, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_meter(meter), m_prompter(prompter) {
    setWindowTitle("Measure Internal Resistance");
    m_pHigh = new QLineEdit("2");
    m_pLow = new QLineEdit;
    m_pLow->setPlaceholderText("a quarter of the high");
    auto* form = new QFormLayout;
    form->addRow("High current (A):", m_pHigh);
    form->addRow("Low current (A):", m_pLow);
    auto* about = new QLabel(
        "The low current for 10 s, then the high current for 1 s; the resistance is the fall of the voltage "
        "over the rise of the measured current. The load is at 0 A after.");
    about->setWordWrap(true);
    m_pProgress = new QLabel;
    m_pResult = new QLabel;
    m_pResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    m_pMeasure = buttons->addButton("&Measure", QDialogButtonBox::ActionRole);
    m_pMeasure->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addLayout(form);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pResult);
    layout->addWidget(buttons);
    connect(m_pMeasure, &QPushButton::clicked, this, &CResistanceDialog::Measure);
    connect(buttons, &QDialogButtonBox::rejected, this, &CResistanceDialog::reject);
    Refresh();
}

// Below 100 milliohms one decimal is kept: 0.0257 gives "25.7 mΩ", while 0.15 gives "150 mΩ".
QString CResistanceDialog::OhmsText(double ohms) {
    const double milli = ohms * 1000;
    return Text(Format(milli < 100 ? "%.1f" : "%.0f", milli)) + " m\u03a9";
}

void CResistanceDialog::Measure() {
    double high = 0, low = 0;
    // The high current is read first because the low box's fallback is derived from it.
    if (!ReadAmps(m_pHigh, -1, high) || !ReadAmps(m_pLow, ResistanceMeter::DefaultLowAmps(high), low)) {
        m_prompter.Message(AppMessages::kMeasureBadCurrents, Prompter::Icon::Exclamation);
        return;
    }
    std::string why;
    // On refusal the meter fills `why`, and the message is shown as the meter worded it.
    if (!m_meter.Start(low, high, why)) {
        m_prompter.Message(why, Prompter::Icon::Exclamation);
        return;
    }
    // Clearing the flag lets the coming Done or Failed state be written into the labels once.
    m_bShown = false;
    Refresh();
}

void CResistanceDialog::Refresh() {
    using State = ResistanceMeter::State;
    const State state = m_meter.GetState();
    // Busy decides what is editable; the state alone decides the text.
    m_pMeasure->setEnabled(!m_meter.Busy());
    m_pHigh->setEnabled(!m_meter.Busy());
    m_pLow->setEnabled(!m_meter.Busy());
    // Whole seconds, truncated: 9999 ms reads as 9.
    const auto seconds = [this] { return static_cast<long long>(m_meter.ElapsedMs() / 1000); };
    switch (state) {
        case State::Idle:
            m_pProgress->clear();
            m_pResult->clear();
            return;
        case State::Starting:
            m_pProgress->setText("Starting the fan");
            m_pResult->clear();
            return;
        case State::Low:
            m_pProgress->setText(Text(Format("Low current: %lld of 10 s", seconds())));
            m_pResult->clear();
            return;
        // These states keep the result label as the Low state left it, that is, cleared.
        case State::High: m_pProgress->setText("High current"); return;
        case State::SwitchingOff: m_pProgress->setText("Back to 0 A"); return;
        case State::Done:
        case State::Failed: break;
    }
    // Later calls after the same Done or Failed state leave the labels untouched.
    if (m_bShown) return;
    m_bShown = true;
    const ResistanceMeter::Result& r = m_meter.GetResult();
    if (state == State::Failed) {
        m_pProgress->setText(Text(m_meter.Failure()));
        m_pResult->clear();
        return;
    }
    m_pProgress->setText("Done; the load is at 0 A.");
    // A result without a resistance value shows as "0.0 mΩ".
    m_pResult->setText("Internal resistance: " + OhmsText(r.ohms.value_or(0)) + "\n" +
                       Text(Format("%.3f V at %.3f A, %.3f V at %.3f A", r.lowVolts, r.lowAmps, r.highVolts,
                                   r.highAmps)));
}

// The meter is cancelled and the labels refreshed before the dialog hides, so closing never leaves
// a current flowing unshown.
void CResistanceDialog::reject() {
    m_meter.Cancel(AppMessages::kMeasureStopped);
    Refresh();
    QDialog::reject();
}
