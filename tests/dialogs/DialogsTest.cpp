/*
 * Drives the dialogs through their widget accessors, as a user would, and checks what accept()
 * keeps or refuses. Each dialog gets a RecordingPrompter, so validation messages land in
 * prompter.shown instead of on screen. A refused accept leaves result() other than Accepted. The
 * chart dialog's range parsing runs as a parameterised suite, and the last tests check label
 * shortcuts, the parsing of file-dialog filter strings, and that no dialog leaves a blank strip
 * below its controls.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <algorithm>
#include <map>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "dialogs/CAboutDialog.h"
#include "dialogs/CCalibrateTempDialog.h"
#include "dialogs/CChartPropertiesDialog.h"
#include "dialogs/CImageSizeDialog.h"
#include "dialogs/CLabCalibrateDialog.h"
#include "dialogs/CMatchCellsDialog.h"
#include "dialogs/CPreferencesDialog.h"
#include "dialogs/CPreviousTestDialog.h"
#include "dialogs/UpDownControl.h"
#include "platform/qt/QtFileDialogs.h"
#include "tests/support/Checked.h"
#include "tests/support/RecordingPrompter.h"

namespace {

// Only the units, the limit and the probe flag are set, with the probe present so that the
// temperature controls start enabled; every other field keeps its default.
CPreferencesDialog::Values WithProbe(int units, float limit) {
    CPreferencesDialog::Values v;
    v.temperatureUnits = units;
    v.temperatureLimit = limit;
    v.probePresent = true;
    return v;
}

TEST(PreferencesDialog, UnitSwitchingRoundsToWholeDegrees) {
    RecordingPrompter prompter;
    CPreferencesDialog dialog(WithProbe(0, 140), prompter);
    EXPECT_EQ(dialog.Limit()->text(), "140");
    dialog.Celsius()->click();
    // Switching from Fahrenheit converts the shown limit: (140 - 32) * 5 / 9 = 60.
    EXPECT_EQ(dialog.Limit()->text(), "60");
    dialog.Celsius()->click();  // already Celsius: untouched
    EXPECT_EQ(dialog.Limit()->text(), "60");
    dialog.Fahrenheit()->click();
    EXPECT_EQ(dialog.Limit()->text(), "140");
    // Converting 100 °F gives 37.78 °C, and the box then holds the rounded 38, which is what
    // Result() returns after accept.
    dialog.Limit()->setText("100");
    dialog.Celsius()->click();
    EXPECT_EQ(dialog.Limit()->text(), "38");  // 37.78
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Units 1 is Celsius, the last button clicked; the dialog opened with units 0 showing 140.
    EXPECT_EQ(dialog.Result().temperatureUnits, 1);
    EXPECT_FLOAT_EQ(dialog.Result().temperatureLimit, 38.0f);
}

TEST(PreferencesDialog, ProbeDecidesWhatCanBeChanged) {
    RecordingPrompter prompter;
    CPreferencesDialog::Values none;
    none.temperatureUnits = 1;
    none.stopAtTemperature = true;
    // Without a probe, the stop box, the limit and the unit buttons are all disabled, even though
    // the values ask to stop at a temperature.
    CPreferencesDialog without(none, prompter);
    EXPECT_FALSE(without.StopAtTemperature()->isEnabled());
    EXPECT_FALSE(without.Limit()->isEnabled());
    EXPECT_FALSE(without.Degrees()->isEnabled());

    CPreferencesDialog with(WithProbe(1, 60), prompter);
    EXPECT_TRUE(with.StopAtTemperature()->isEnabled());
    EXPECT_FALSE(with.Limit()->isEnabled());  // the stop box is unchecked
    with.StopAtTemperature()->click();
    EXPECT_TRUE(with.Limit()->isEnabled());
    // Non-numeric text in the limit box is refused on accept with a prompt, and the dialog stays
    // open.
    with.Limit()->setText("hot");
    with.accept();
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Please enter a number.");
    EXPECT_NE(with.result(), QDialog::Accepted);
}

TEST(CalibrateTempDialog, EditsKeptInStepAndRanges) {
    RecordingPrompter prompter;
    CCalibrateTempDialog dialog(20.0f, 68.0f, prompter);
    EXPECT_EQ(dialog.CelsiusEdit()->text(), "20");
    // Each box follows edits to the other, with one decimal: 25 °C shows 77.0 °F, and 50 °F shows
    // 10.0 °C.
    dialog.CelsiusEdit()->setText("25");
    EXPECT_EQ(dialog.FahrenheitEdit()->text(), "77.0");
    dialog.FahrenheitEdit()->setText("50");
    EXPECT_EQ(dialog.CelsiusEdit()->text(), "10.0");

    struct Case {
        const char* celsius;
        const char* message;
    };
    // The Celsius box accepts -10 to 100. Values above that are refused with the range message,
    // and -10 is kept as 14 °F.
    for (const Case& c : {Case{"101", "Please enter a number between -10 and 100."},
                          Case{"999", "Please enter a number between -10 and 100."},
                          Case{"-10", nullptr}}) {
        prompter.shown.clear();
        dialog.CelsiusEdit()->setText(c.celsius);
        dialog.accept();
        if (c.message) {
            ASSERT_EQ(prompter.shown.size(), 1u) << c.celsius;
            EXPECT_EQ(prompter.shown[0].text, c.message);
        } else {
            // gtest streams the failure text only when the assertion fails, so shown[0] is read
            // only when it exists.
            EXPECT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
            EXPECT_FLOAT_EQ(dialog.Fahrenheit(), 14.0f);
        }
    }
    // With both readings at 999, the Celsius box starts out of range, so accepting at once is
    // refused with the range message.
    CCalibrateTempDialog noProbe(999.0f, 999.0f, prompter);
    prompter.shown.clear();
    noProbe.accept();
    EXPECT_EQ(FIRST_OF(prompter.shown).text, "Please enter a number between -10 and 100.");
}

TEST(LabCalibrateDialog, AcceptsMinusHundredToHundred) {
    RecordingPrompter prompter;
    // The offset's up-down control spans -100 to 100, and the box accepts both ends.
    CLabCalibrateDialog dialog(0, prompter);
    EXPECT_EQ(dialog.UpDown()->Low(), -100);
    EXPECT_EQ(dialog.UpDown()->High(), 100);
    for (const char* ok : {"-100", "100"}) {
        dialog.OffsetEdit()->setText(ok);
        dialog.accept();
        EXPECT_EQ(dialog.Offset(), std::atoi(ok));
    }
    dialog.OffsetEdit()->setText("101");
    dialog.accept();
    // 101 is refused with a prompt, and Offset() keeps the last accepted value, 100.
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Please enter an integer between -100 and 100.");
    EXPECT_EQ(dialog.Offset(), 100);
    dialog.OffsetEdit()->setText("99");
    // Stepping up from 99 writes 100 into the box.
    dialog.UpDown()->Step(+1);
    EXPECT_EQ(dialog.OffsetEdit()->text(), "100");
}

TEST(PreviousTestDialog, EachButtonEndsWithItsIdentifier) {
    // A new dialog is used for each identifier, because clicking a button closes the dialog with
    // that identifier as its result code.
    for (int id : {CPreviousTestDialog::kDiscard, CPreviousTestDialog::kSave, CPreviousTestDialog::kAdd}) {
        CPreviousTestDialog dialog;
        dialog.Button(id)->click();
        EXPECT_EQ(dialog.result(), id);
    }
}

// One row of the parameterised suite: the four texts typed into the range boxes, the values
// expected in Result(), and the prompt expected on a refusal.
struct RangeCase {
    const char* name;
    const char* bottom;
    const char* top;
    const char* start;
    const char* end;
    double wantBottom, wantTop;
    float wantStart, wantEnd;
    const char* message;  // null: accepted
};

class ChartPropertiesRanges : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ChartPropertiesRanges, ValidatedAndPutInOrder) {
    const RangeCase& c = GetParam();
    RecordingPrompter prompter;
    CChartPropertiesDialog dialog(CChartPropertiesDialog::Values{}, false, prompter);
    dialog.VoltBottom()->setText(c.bottom);
    dialog.VoltTop()->setText(c.top);
    dialog.AmpHrStart()->setText(c.start);
    dialog.AmpHrEnd()->setText(c.end);
    dialog.accept();
    if (c.message) {
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].text, c.message);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        return;
    }
    ASSERT_TRUE(prompter.shown.empty()) << prompter.shown[0].text;
    EXPECT_EQ(dialog.Result().voltBottom, c.wantBottom);
    EXPECT_EQ(dialog.Result().voltTop, c.wantTop);
    EXPECT_FLOAT_EQ(dialog.Result().ampHrStart, c.wantStart);
    EXPECT_FLOAT_EQ(dialog.Result().ampHrEnd, c.wantEnd);
}

// Ranges are put in order: a swapped pair is exchanged, equal volts raise the top by 1, and equal
// amp-hours raise the end by 0.1. Volts must lie between 0 and 100 and amp-hours between 0 and
// 999. "-0" is refused for amp-hours. Surrounding blanks, a leading "+", and decimals such as ".5"
// or "12." are accepted. Hexadecimal, exponents, "inf" and words get the plain "Please enter a
// number." prompt. Each row's name field becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChartPropertiesRanges,
    ::testing::Values(
        RangeCase{"Swapped", "12", "3", "0", "1", 3, 12, 0, 1, nullptr},
        RangeCase{"EqualVolts", "4", "4", "0", "1", 4, 5, 0, 1, nullptr},
        RangeCase{"EqualAmpHours", "0", "10", "2", "2", 0, 10, 2, 2.1f, nullptr},
        // A 48 V pack charges to about 55 V: the voltage boxes go to 100.
        RangeCase{"PackAboveThirtyVolts", "30.5", "55.2", "0", "999", 30.5, 55.2, 0, 999, nullptr},
        RangeCase{"HundredVolts", "0", "100", "0", "1", 0, 100, 0, 1, nullptr},
        RangeCase{"AboveHundred", "0", "100.5", "0", "1", 0, 0, 0, 0, "Please enter a number between 0 and 100."},
        RangeCase{"AmpHoursTooMany", "0", "10", "0", "1000", 0, 0, 0, 0, "Please enter a number between 0 and 999."},
        RangeCase{"Negative", "-1", "10", "0", "1", 0, 0, 0, 0, "Please enter a number between 0 and 100."},
        RangeCase{"NegativeZero", "0", "10", "-0", "1", 0, 0, 0, 0, "Please enter a number between 0 and 999."},
        RangeCase{"PlainDecimalsWithBlanks", " .5 ", "+12.", "0", "1", 0.5, 12, 0, 1, nullptr},
        RangeCase{"Hexadecimal", "0", "0x10", "0", "1", 0, 0, 0, 0, "Please enter a number."},
        RangeCase{"Exponent", "0", "1e1", "0", "1", 0, 0, 0, 0, "Please enter a number."},
        RangeCase{"Infinity", "0", "10", "0", "inf", 0, 0, 0, 0, "Please enter a number."},
        RangeCase{"NotANumber", "0", "ten", "0", "1", 0, 0, 0, 0, "Please enter a number."}),
    [](const auto& info) { return std::string(info.param.name); });

// The boxes show the ranges as the scales number them; what is left as shown
// keeps its exact value, what is typed is taken.
TEST(ChartPropertiesDialog, RangesShownAsTheScalesNumberThem) {
    RecordingPrompter prompter;
    CChartPropertiesDialog::Values v;
    v.voltTop = 13.2112922286987;
    v.voltBottom = 9.25;
    v.ampHrEnd = 1.4567f;
    v.ampHrStart = 0.0f;
    CChartPropertiesDialog dialog(v, false, prompter);
    // The boxes round for display: 13.2112922286987 shows as 13.2 and 9.25 as 9.2, with one
    // decimal for volts and two for amp-hours.
    EXPECT_EQ(dialog.VoltTop()->text(), "13.2");
    EXPECT_EQ(dialog.VoltBottom()->text(), "9.2");
    EXPECT_EQ(dialog.AmpHrEnd()->text(), "1.46");
    EXPECT_EQ(dialog.AmpHrStart()->text(), "0.00");
    dialog.VoltTop()->setText("14");
    dialog.accept();
    ASSERT_TRUE(prompter.shown.empty());
    // Only the edited top takes the typed value; the untouched bottom and end come back as exactly
    // 9.25 and 1.4567, not as their rounded text.
    EXPECT_EQ(dialog.Result().voltTop, 14.0);
    EXPECT_EQ(dialog.Result().voltBottom, 9.25);
    EXPECT_EQ(dialog.Result().ampHrEnd, 1.4567f);

    v.ampHrEnd = 0.05f;  // a scale ending below 0.1 Ah has three decimals
    CChartPropertiesDialog small(v, false, prompter);
    EXPECT_EQ(small.AmpHrEnd()->text(), "0.050");
    EXPECT_EQ(small.AmpHrStart()->text(), "0.000");
}

// The labels' mnemonics are shortcuts to their boxes, not text.
TEST(ChartPropertiesDialog, LabelMnemonicsTakeTheFocusToTheirBoxes) {
    RecordingPrompter prompter;
    CChartPropertiesDialog dialog(CChartPropertiesDialog::Values{}, false, prompter);
    std::map<QString, QWidget*> buddies;
    // The map is keyed by label text, and only labels whose text has an '&' mnemonic are
    // collected.
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->text().contains('&')) buddies[label->text()] = label->buddy();
    EXPECT_EQ(buddies, (std::map<QString, QWidget*>{{"&Title:", dialog.Title()},
                                                    {"&Voltage Range:", dialog.VoltBottom()},
                                                    {"&AmpHr Range:", dialog.AmpHrStart()}}));
    // Alt shortcuts reach the dialog only while it is shown and is the active window, so the test
    // waits for activation before pressing keys.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Title()->setFocus();
    // Alt+V moves the focus to the bottom voltage box and Alt+A to the amp-hour start box, both
    // through the labels' buddies.
    QTest::keyClick(&dialog, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.VoltBottom());
    QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.AmpHrStart());
    QTest::keyClick(&dialog, Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Title());
    dialog.hide();
}

TEST(ChartPropertiesDialog, CutoffBoxDisabledWhileRunning) {
    RecordingPrompter prompter;
    CChartPropertiesDialog::Values v;
    v.showCutoffLine = true;
    v.title = "Pack";
    // With the second argument true, the cutoff box is disabled but keeps its checked state, and
    // the title is still filled in.
    CChartPropertiesDialog running(v, true, prompter);
    EXPECT_FALSE(running.CutoffLine()->isEnabled());
    EXPECT_TRUE(running.CutoffLine()->isChecked());
    EXPECT_EQ(running.Title()->text(), "Pack");
    CChartPropertiesDialog stopped(v, false, prompter);
    EXPECT_TRUE(stopped.CutoffLine()->isEnabled());
}

TEST(FileDialogFilters, FromTheProgramsFilterStrings) {
    // The pipe-separated string holds description and pattern pairs ending in "||". Only the
    // descriptions become Qt name filters, in their original order.
    EXPECT_EQ(QtFileDialogs::NameFilters("Comma-Separated Values (*.csv)|*.csv|Text Files (*.txt)|*.txt||"),
              (QStringList{"Comma-Separated Values (*.csv)", "Text Files (*.txt)"}));
    EXPECT_EQ(QtFileDialogs::NameFilters("BatteryTests (*.bt1)|*.bt1||"), QStringList{"BatteryTests (*.bt1)"});
}

// The space below a dialog's lowest control (buttons at the side may end
// higher): no more than its layout's margin.
int SpaceBelowTheControls(QDialog& dialog) {
    // The dialog is shown and its pending events are processed, so the layout has set real
    // geometry before any position is read.
    dialog.show();
    QApplication::processEvents();
    int lowest = -1;
    for (QWidget* child : dialog.findChildren<QWidget*>())
        if (child->isVisible()) lowest = std::max(lowest, child->mapTo(&dialog, QPoint(0, child->height())).y());
    const int margin = dialog.layout() ? dialog.layout()->contentsMargins().bottom() : 0;
    // The result is -1 when no child is visible. Otherwise it is the leftover space minus the
    // layout's bottom margin: for example, height 200, lowest edge 188 and margin 11 leave 1.
    return lowest < 0 ? -1 : dialog.height() - lowest - margin;
}

TEST(Dialogs, NoEmptyStripBelowTheControls) {
    RecordingPrompter prompter;
    CAboutDialog about("Ardan Version 1.0", "Notice", "No analyzer");
    CPreferencesDialog preferences(WithProbe(0, 140), prompter);
    CCalibrateTempDialog temperature(20.0f, 68.0f, prompter);
    CLabCalibrateDialog lab(0, prompter);
    CPreviousTestDialog previous;
    CChartPropertiesDialog chart(CChartPropertiesDialog::Values{}, false, prompter);
    CImageSizeDialog image(QSize(800, 500), prompter);
    CMatchCellsDialog match;
    const std::vector<std::pair<const char*, QDialog*>> dialogs = {
        {"About", &about},     {"Preferences", &preferences},   {"CalibrateTemp", &temperature},
        {"LabCalibrate", &lab}, {"PreviousTest", &previous},     {"ChartProperties", &chart},
        {"ImageSize", &image}, {"MatchCells", &match}};
    // Every dialog may have at most 1 px below its margin, and a negative result fails, which also
    // catches a dialog with no visible child.
    for (const auto& [name, dialog] : dialogs) {
        const int below = SpaceBelowTheControls(*dialog);
        EXPECT_GE(below, 0) << name;
        EXPECT_LE(below, 1) << name << ": " << below << " px below the controls";
    }
}

}  // namespace
