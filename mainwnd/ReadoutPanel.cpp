/*
 * Builds and refreshes the column of live readouts beside the chart. The constructor stacks eight
 * read-only boxes, each under its caption, then the fan and warning icons and a word-wrapped
 * status label. All of these start blank or hidden until the first Update. Update stores the
 * application's test state, fills every box from the application's readings and the document's
 * current test, and then has ApplyColours tint the boxes and the status text for that state.
 * Watt-hours come from m_energy, which keeps following the current test from one call to the next.
 */
#include "mainwnd/ReadoutPanel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "control/CDravikApp.h"
#include "data/CDravikDoc.h"
#include "data/TestStatistics.h"
#include "data/TextFormat.h"
#include "dialogs/CResistanceDialog.h"

namespace {

// Right-aligned at a fixed 58 pixels and read-only; it takes focus only on a click, so tabbing
// passes it by.
QLineEdit* Box() {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(58);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Every state other than Running gets the green background, not just Stopped.
QColor ReadoutPanel::BoxColour(TestState state) {
    return state == TestState::Running ? QColor(255, 200, 200) : QColor(200, 255, 200);
}

// Status text colour that pairs with BoxColour: dark red for Running and dark green for any other
// state.
QColor ReadoutPanel::StatusColour(TestState state) {
    return state == TestState::Running ? QColor(128, 0, 0) : QColor(0, 128, 0);
}

ReadoutPanel::ReadoutPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    // Eight readouts with their captions still fit a 600-pixel screen: each
    // caption sits right on its box.
    layout->setSpacing(2);
    // Each caption and its box sit in their own zero-spacing column, so the outer spacing of 2
    // falls only between the pairs.
    const auto add = [layout](const char* label, QLineEdit* box) {
        auto* pair = new QVBoxLayout;
        pair->setSpacing(0);
        auto* caption = new QLabel(label);
        caption->setAlignment(Qt::AlignCenter);
        pair->addWidget(caption);
        pair->addWidget(box, 0, Qt::AlignHCenter);
        layout->addLayout(pair);
    };
    add("Voltage:", m_pVoltage = Box());
    add("Current:", m_pCurrent = Box());
    add("AmpHr:", m_pAmpHr = Box());
    add("WattHr:", m_pWattHr = Box());
    add("Watts:", m_pWatts = Box());
    add("Temp:", m_pTemp = Box());
    add("Time Left:", m_pTimeLeft = Box());
    m_pTimeLeft->setToolTip("Until the rated capacity is drawn at the present current");
    add("Resistance:", m_pResistance = Box());
    m_pResistance->setToolTip("The battery's internal resistance, from the step of the current at the test's start");
    m_pFan = new QLabel;
    m_pFan->setPixmap(QIcon(":/icons/fan.svg").pixmap(16, 16));
    m_pFan->setToolTip("The fan is running");
    m_pWarning = new QLabel;
    m_pWarning->setPixmap(QIcon(":/icons/warning.svg").pixmap(16, 16));
    m_pWarning->setToolTip("No analyzer connected");
    auto* icons = new QHBoxLayout;
    icons->addWidget(m_pFan);
    icons->addWidget(m_pWarning);
    layout->addLayout(icons);
    // Both icons start hidden: Update shows the warning when no device is attached and the fan
    // when the application reports it running.
    m_pFan->hide();
    m_pWarning->hide();
    m_pStatus = new QLabel;
    m_pStatus->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pStatus->setWordWrap(true);
    // The fixed width makes long status text wrap inside the panel, and the minimum height keeps
    // room for the wrapped lines.
    m_pStatus->setFixedWidth(70);
    m_pStatus->setMinimumHeight(60);
    layout->addWidget(m_pStatus);
    // The stretch keeps everything at the top when the panel is taller than its contents.
    layout->addStretch();
    // Colours the boxes for the initial Stopped state before any Update runs.
    ApplyColours();
}

// Reads m_nState, so it must run after that field changes; it rewrites the Base role of each box
// and the WindowText role of the status label.
void ReadoutPanel::ApplyColours() {
    for (QLineEdit* box : {m_pVoltage, m_pCurrent, m_pAmpHr, m_pWattHr, m_pWatts, m_pTemp, m_pTimeLeft, m_pResistance}) {
        QPalette p = box->palette();
        p.setColor(QPalette::Base, BoxColour(m_nState));
        box->setPalette(p);
    }
    QPalette p = m_pStatus->palette();
    p.setColor(QPalette::WindowText, StatusColour(m_nState));
    m_pStatus->setPalette(p);
}

void ReadoutPanel::Update(CDravikApp& app, const CDravikDoc* doc) {
    // Stored first so that the ApplyColours call at the end uses this refresh's state.
    m_nState = app.GetTestState();
    const bool running = m_nState == TestState::Running;
    const bool connected = app.m_pDevice != nullptr;
    m_pWarning->setVisible(!connected);
    // Without a device, the status shows the application's own status string instead of RUNNING or
    // Stopped.
    m_pStatus->setText(connected ? (running ? "RUNNING" : "Stopped") : Text(app.m_strStatus));

    // A null document, or one with no current test, leaves current null; that blanks the
    // watt-hours and shows -- for time left and resistance.
    const TestRun* current = doc ? doc->Current() : nullptr;
    const double ah = app.AmpHourReadout(current);
    // A zero start time leaves both totals empty rather than showing 0.
    if (app.m_tStart == 0) {
        m_pAmpHr->clear();
        m_pWattHr->clear();
    } else {
        // Below 0.1 a third decimal is shown, so 0.0456 reads 0.046 while 1.234 reads 1.23.
        m_pAmpHr->setText(Text(Format(ah < 0.1 ? "%.3f" : "%.2f", ah)));
        // The watt-hours of the test on the chart, by the rule every figure follows.
        if (current) {
            // Follow brings the sums up to date with the test; the value through the last entry is
            // the figure shown, and an empty series reads 0.
            m_energy.Follow(*current);
            const double wh = m_energy.Size() == 0 ? 0.0 : m_energy.Through(m_energy.Size() - 1);
            m_pWattHr->setText(Text(Format(wh < 0.1 ? "%.3f" : "%.2f", wh)));
        } else {
            m_pWattHr->clear();
        }
    }
    // Computed only while running with a current test; SecondsLeft may still return no value, and
    // every such case shows --.
    const std::optional<double> left =
        running && current ? TestStatistics::SecondsLeft(current->profile.capacityAh, ah, app.m_dCurrent)
                           : std::nullopt;
    // Adding 0.5 before truncating rounds a non-negative count to the nearest second, so 89.6
    // becomes 90.
    m_pTimeLeft->setText(left ? Text(FormatDuration(static_cast<std::int64_t>(*left + 0.5))) : "--");
    m_pResistance->setText(current && current->internalResistance
                               ? CResistanceDialog::OhmsText(*current->internalResistance)
                               : "--");
    if (connected) {
        m_pVoltage->setText(Text(Format("%.2f", app.m_dVoltage)));
        // While stopped, current and power show fixed zeros instead of the last measured current.
        m_pCurrent->setText(running ? Text(Format("%.2f", app.m_dCurrent)) : "0.00");
        m_pWatts->setText(running ? Text(Format("%.1f", app.m_dVoltage * app.m_dCurrent)) : "0.0");
        // Readings of 999 °C or more show a dash in place of a temperature.
        if (app.m_dProbeTempC < 999.0)
            m_pTemp->setText(app.m_bFahrenheit ? Text(Format("%.1f", app.m_dProbeTempF)) + "\u00b0F"
                                               : Text(Format("%.1f", app.m_dProbeTempC)) + "\u00b0C");
        else
            m_pTemp->setText("-");
        m_pFan->setVisible(app.m_bFanRunning);
    } else {
        // Only the live device readings are blanked; amp-hours, watt-hours, time left and
        // resistance still come from the application and the document.
        for (QLineEdit* box : {m_pVoltage, m_pCurrent, m_pWatts, m_pTemp}) box->clear();
        m_pFan->hide();
    }
    // Recolours every box on each refresh, even when the state has not changed.
    ApplyColours();
}
