/*
 * Builds the strip of fields that describes the next test and keeps those fields and the public
 * members in step. Each field's textChanged handler parses the text into its member and moves the
 * matching up-down. The cells and voltage handlers also recompute each other and the cutoff from
 * the selected type's per-cell values, and m_bUpdating keeps their rewrites from feeding back. An
 * up-down move writes its tenths into the field, and that text change fires the field's handler in
 * turn. Push copies the members into the fields, Pull reads them back after validating the cell
 * count, and Initialize must run once first to fill the type list, the ranges and the derived
 * values.
 */
#include "mainwnd/TestSettingsBar.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStatusTipEvent>
#include <QCoreApplication>

#include <cmath>
#include <cstdlib>

#include "control/CDravikApp.h"
#include "data/Archive.h"
#include "data/BatteryProfile.h"
#include "data/Rounding.h"
#include "data/TextDecoding.h"
#include "data/TextFormat.h"
#include "dialogs/DataExchange.h"
#include "dialogs/UpDownControl.h"
#include "mainwnd/ByteLimitValidator.h"

namespace {

float Number(const QLineEdit* edit) { return static_cast<float>(LeadingNumber(edit->text().toStdString())); }

// The up-down's position for a number shown in tenths.
int Tenths(float value) { return static_cast<int>(RoundToDecimals(value * 10.0f, 0)); }

// Right-aligned number field of a fixed width, used for every numeric entry in the bar.
QLineEdit* NumberEdit(int width) {
    auto* edit = new QLineEdit;
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(width);
    return edit;
}

}  // namespace

TestSettingsBar::TestSettingsBar(CDravikApp& app, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_app(app), m_prompter(prompter) {
    m_pName = new QLineEdit;
    m_pName->setMinimumWidth(110);
    // As much as a line of the test file holds.
    m_pName->setValidator(new ByteLimitValidator(static_cast<int>(Archive::kMaxLine), m_pName));
    m_pType = new QComboBox;
    m_pCapacity = NumberEdit(44);
    m_pVoltage = NumberEdit(44);
    m_pCells = NumberEdit(30);
    // Accepts digits only, and also an empty field, which atoi later reads as 0 cells.
    m_pCells->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pCells));
    m_pAmps = NumberEdit(48);
    m_pCutoff = NumberEdit(44);
    m_pCapacityUpDown = new UpDownControl;
    m_pVoltageUpDown = new UpDownControl;
    m_pCellsUpDown = new UpDownControl;
    // Only the cells up-down is tied with SetBuddy and gets no PositionChanged connection below;
    // the other four use Serve and are wired to OnUpDown.
    m_pCellsUpDown->SetBuddy(m_pCells);
    m_pAmpsUpDown = new UpDownControl;
    m_pCutoffUpDown = new UpDownControl;
    m_pCapacityUpDown->Serve(m_pCapacity);
    m_pVoltageUpDown->Serve(m_pVoltage);
    m_pAmpsUpDown->Serve(m_pAmps);
    m_pCutoffUpDown->Serve(m_pCutoff);
    m_pStart = new QPushButton;
    m_pStart->setIconSize(QSize(16, 16));

    // Each field under its label, as a strip along the top of the window.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 2, 6, 4);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(1);
    int column = 0;
    // Each call fills one grid column, with the label in row 0 and the field plus any up-down in
    // row 1, and then advances column.
    const auto add = [layout, &column](const char* label, QWidget* field, QWidget* upDown = nullptr) {
        layout->addWidget(new QLabel(label), 0, column);
        auto* cell = new QHBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(field);
        if (upDown) cell->addWidget(upDown);
        cell->addStretch();
        layout->addLayout(cell, 1, column);
        ++column;
    };
    add("Test Name:", m_pName);
    add("Battery Type:", m_pType);
    add("Capacity (Ah):", m_pCapacity, m_pCapacityUpDown);
    add("Voltage:", m_pVoltage, m_pVoltageUpDown);
    add("Cells:", m_pCells, m_pCellsUpDown);
    add("Test Amps:", m_pAmps, m_pAmpsUpDown);
    add("Test Cutoff V:", m_pCutoff, m_pCutoffUpDown);
    layout->addWidget(m_pStart, 1, column);
    // The empty column after the start button takes all spare width, so the fields stay packed on
    // the left.
    layout->setColumnStretch(column + 1, 1);

    connect(m_pCells, &QLineEdit::textChanged, this, &TestSettingsBar::OnCellsChanged);
    connect(m_pVoltage, &QLineEdit::textChanged, this, &TestSettingsBar::OnVoltageChanged);
    connect(m_pCutoff, &QLineEdit::textChanged, this, &TestSettingsBar::OnCutoffChanged);
    connect(m_pAmps, &QLineEdit::textChanged, this, &TestSettingsBar::OnAmpsChanged);
    connect(m_pCapacity, &QLineEdit::textChanged, this, &TestSettingsBar::OnCapacityChanged);
    // Only the user's choice counts as a change of type, not a selection made by the program.
    connect(m_pType, &QComboBox::activated, this, &TestSettingsBar::OnTypeChanged);
    // Positions are in tenths; capacity, voltage and cutoff are shown with one decimal and amps
    // with two.
    connect(m_pCapacityUpDown, &UpDownControl::PositionChanged, this,
            [this](int p) { OnUpDown(m_pCapacity, m_fCapacity, p, "%.1f"); });
    connect(m_pVoltageUpDown, &UpDownControl::PositionChanged, this,
            [this](int p) { OnUpDown(m_pVoltage, m_fBatteryVoltage, p, "%.1f"); });
    connect(m_pAmpsUpDown, &UpDownControl::PositionChanged, this,
            [this](int p) { OnUpDown(m_pAmps, m_fTestAmps, p, "%.2f"); });
    connect(m_pCutoffUpDown, &UpDownControl::PositionChanged, this,
            [this](int p) { OnUpDown(m_pCutoff, m_fTestCutoffVolts, p, "%.1f"); });
    connect(m_pStart, &QPushButton::clicked, this, &TestSettingsBar::StartStopClicked);
}

void TestSettingsBar::Write(QLineEdit* edit, const char* format, double value) {
    edit->setText(QString::fromStdString(Format(format, value)));
}

// BatteryProfile is built from the combo index, so the order of the combo's items must match the
// type numbering that Initialize fills in.
bool TestSettingsBar::PerCell(double& voltsPerCell, double& cutoffPerCell) const {
    if (m_pType->currentIndex() < 0) return false;
    const BatteryProfile profile(m_pType->currentIndex());
    voltsPerCell = profile.voltsPerCell;
    cutoffPerCell = profile.cutoffPerCell;
    return true;
}

void TestSettingsBar::OnCellsChanged() {
    // The flag is set while OnVoltageChanged rewrites the cells, so that rewrite is not turned
    // back into a new voltage.
    if (m_bUpdating) return;
    // atoi gives 0 for an empty or non-numeric field, which then sets both voltage and cutoff to
    // 0.
    m_nCells = std::atoi(m_pCells->text().toStdString().c_str());
    double voltsPerCell = 0, cutoffPerCell = 0;
    if (!PerCell(voltsPerCell, cutoffPerCell)) return;
    // With 6 cells, a per-cell voltage of 2.0 and a per-cell cutoff of 1.75, this gives 12.0 V and
    // 10.5 V.
    m_fBatteryVoltage = static_cast<float>(m_nCells * voltsPerCell);
    m_fTestCutoffVolts = static_cast<float>(m_nCells * cutoffPerCell);
    // The flag keeps OnVoltageChanged from recomputing the cells from the voltage just written;
    // OnCutoffChanged ignores the flag and simply re-reads the cutoff.
    m_bUpdating = true;
    Write(m_pVoltage, "%.1f", m_fBatteryVoltage);
    Write(m_pCutoff, "%.1f", m_fTestCutoffVolts);
    m_bUpdating = false;
}

void TestSettingsBar::OnVoltageChanged() {
    // Member and up-down follow the text before the guard, so rewrites coming from OnCellsChanged
    // still reach them.
    m_fBatteryVoltage = Number(m_pVoltage);
    m_pVoltageUpDown->SetPos(Tenths(m_fBatteryVoltage));
    if (m_bUpdating) return;
    double voltsPerCell = 0, cutoffPerCell = 0;
    if (!PerCell(voltsPerCell, cutoffPerCell)) return;
    // Rounds to the nearest whole cell: 12.7 V at 2.0 per cell is 6.35 + 0.5, which truncates to
    // 6. A voltage below half a cell gives 0 here.
    m_nCells = static_cast<int>(m_fBatteryVoltage / voltsPerCell + 0.5);
    m_fTestCutoffVolts = static_cast<float>(m_nCells * cutoffPerCell);
    m_bUpdating = true;
    // This fires OnCellsChanged, which returns at once because m_bUpdating is set.
    m_pCells->setText(QString::number(m_nCells));
    Write(m_pCutoff, "%.1f", m_fTestCutoffVolts);
    m_bUpdating = false;
}

void TestSettingsBar::OnCutoffChanged() {
    m_fTestCutoffVolts = Number(m_pCutoff);
    m_pCutoffUpDown->SetPos(Tenths(m_fTestCutoffVolts));
}

void TestSettingsBar::OnAmpsChanged() {
    m_fTestAmps = Number(m_pAmps);
    m_pAmpsUpDown->SetPos(Tenths(m_fTestAmps));
}

void TestSettingsBar::OnCapacityChanged() {
    m_fCapacity = Number(m_pCapacity);
    m_pCapacityUpDown->SetPos(Tenths(m_fCapacity));
    // A 1 C rate, within the power and current ratings.
    m_fTestAmps = m_fCapacity;
    // Re-reads the voltage from its field, so the power limit uses what is shown.
    m_fBatteryVoltage = Number(m_pVoltage);
    // Example: 20 Ah at 12 V with a 100 W limit caps the current at 100 / 12, written as 8.33. A
    // voltage of 0 makes the product 0, so the division never runs with it.
    if (m_fBatteryVoltage * m_fTestAmps > m_app.m_fMaxPower) m_fTestAmps = m_app.m_fMaxPower / m_fBatteryVoltage;
    if (m_fTestAmps >= m_app.m_fMaxAmps) m_fTestAmps = m_app.m_fMaxAmps;
    Write(m_pAmps, "%.2f", m_fTestAmps);
    // setText emits textChanged only when the text differs, so this direct call makes sure the
    // member and up-down are set even when the amps text is unchanged.
    OnAmpsChanged();
}

// A new type keeps the voltage, recomputes the cells and cutoff from it, and then proposes the
// amps again from the capacity.
void TestSettingsBar::OnTypeChanged() {
    OnVoltageChanged();
    OnCapacityChanged();
}

void TestSettingsBar::OnUpDown(QLineEdit* edit, float& member, int position, const char* format) {
    // Position 125 gives 12.5; the written text fires the field's handler, which re-reads the
    // member and sets the up-down back to 125.
    member = position * 0.1f;
    Write(edit, format, member);
}

void TestSettingsBar::SetCellsFromVoltage(float volts) {
    double voltsPerCell = 0, cutoffPerCell = 0;
    if (!PerCell(voltsPerCell, cutoffPerCell)) return;
    // At least one cell; 3.0 V at 2.0 per cell is 1.5 + 0.5 = 2.0, which gives 2 cells.
    const int cells = std::max(1, static_cast<int>(std::floor(volts / voltsPerCell + 0.5)));
    m_pCells->setText(QString::number(cells));
    // Also called directly, because an unchanged text sends no textChanged; with m_bUpdating
    // clear, it rewrites the voltage and the cutoff.
    OnCellsChanged();
}

void TestSettingsBar::SetTestName(const std::string& name) {
    // Converted to UTF-8 here, whereas Push and Pull convert the name through the local 8-bit
    // encoding.
    m_pName->setText(QString::fromStdString(TextDecoding::ToUtf8(name)));
}

bool TestSettingsBar::IsTestNameEmpty() const { return m_pName->text().isEmpty(); }

void TestSettingsBar::SetRunningIcon(bool running) {
    m_bRunningIcon = running;
    m_pStart->setIcon(QIcon(running ? ":/icons/stop.svg" : ":/icons/start.svg"));
    // The tip and the status bar's prompt say what a press does now.
    m_pStart->setToolTip(running ? "Stop" : "Start");
    m_pStart->setStatusTip(running ? "Stop the test currently running" : "Start a new test");
    m_pStart->setAccessibleName(running ? "Stop" : "Start");
    // A pointer resting on the button sees at once what a press does now.
    if (m_pStart->underMouse()) {
        QStatusTipEvent tip(m_pStart->statusTip());
        QCoreApplication::sendEvent(m_pStart, &tip);
    }
    // The Cells box, where the up-down's keys work (the up-down itself takes
    // no focus).
    m_pCells->setFocus();
}

void TestSettingsBar::Push() {
    // The cells and the voltage go first, so that what they rewrite is then
    // set from the members that follow.
    m_pType->setCurrentIndex(m_nBatteryType);
    // Copied first because the writes below run handlers that overwrite these members: the cells
    // and voltage rewrite the cutoff, and the capacity proposes new amps.
    const float amps = m_fTestAmps, cutoff = m_fTestCutoffVolts, capacity = m_fCapacity;
    m_pCells->setText(QString::number(m_nCells));
    Write(m_pVoltage, "%.1f", m_fBatteryVoltage);
    Write(m_pCapacity, "%.1f", capacity);
    Write(m_pAmps, "%.2f", amps);
    Write(m_pCutoff, "%.1f", cutoff);
    // Local 8-bit, the same conversion Pull uses to read the name back.
    m_pName->setText(QString::fromLocal8Bit(m_strTestName.c_str()));
}

// The type is taken even if validation then fails; the other members change only once the cells
// field holds a whole number from 1 to 99.
bool TestSettingsBar::Pull(TestSettings& settings) {
    m_nBatteryType = m_pType->currentIndex();
    DataExchange dx(m_prompter);
    int cells = 0;
    if (!dx.Read(m_pCells, cells) || !dx.IntRange(m_pCells, cells, 1, 99)) return false;
    m_nCells = cells;
    m_fTestAmps = Number(m_pAmps);
    m_fTestCutoffVolts = Number(m_pCutoff);
    m_fBatteryVoltage = Number(m_pVoltage);
    m_fCapacity = Number(m_pCapacity);
    m_strTestName = m_pName->text().toLocal8Bit().toStdString();
    settings = LastValues();
    settings.batteryVolts = m_fBatteryVoltage;
    settings.cells = m_nCells;
    return true;
}

TestSettings TestSettingsBar::LastValues() const {
    TestSettings s;
    s.testName = m_strTestName;
    s.batteryType = m_nBatteryType;
    s.capacityAh = m_fCapacity;
    s.batteryVolts = m_fBatteryVoltage;
    s.cells = m_nCells;
    s.testAmps = m_fTestAmps;
    s.cutoffVolts = m_fTestCutoffVolts;
    return s;
}

// Only the type, capacity, amps and cutoff are taken from the saved values; the name, cells and
// voltage keep their present members.
void TestSettingsBar::ApplySaved(const TestSettings& saved) {
    m_nBatteryType = saved.batteryType;
    m_fCapacity = saved.capacityAh;
    m_fTestAmps = saved.testAmps;
    m_fTestCutoffVolts = saved.cutoffVolts;
    Push();
}

// Order matters: the type list must exist before Push selects a type, and the ranges must be set
// before the positions. The direct handler calls then recompute the voltage and cutoff from the
// cells, sync each up-down and propose the amps from the capacity, which replaces the amps that
// Push wrote.
void TestSettingsBar::Initialize() {
    m_bUpdating = false;
    m_pType->clear();
    for (int type = 0; type < kOfferedBatteryTypes; ++type) m_pType->addItem(TypeName(type));
    Push();
    m_pCapacityUpDown->SetRange(1, 999);
    // The voltage up-down tops out at the application's maximum voltage in tenths, so 50.0 V gives
    // 500.
    m_pVoltageUpDown->SetRange(1, static_cast<int>(m_app.m_fMaxVoltage * 10));
    m_pAmpsUpDown->SetRange(1, 400);
    m_pCutoffUpDown->SetRange(1, 500);
    m_pCellsUpDown->SetRange(1, 99);
    // Truncated here, not rounded as Tenths does; the OnCellsChanged call below may rewrite the
    // voltage, and then OnVoltageChanged sets the position again.
    m_pVoltageUpDown->SetPos(static_cast<int>(m_fBatteryVoltage * 10));
    OnCellsChanged();
    OnCutoffChanged();
    OnAmpsChanged();
    OnCapacityChanged();
    m_app.LoadTestSettings();
    SetRunningIcon(false);
}
