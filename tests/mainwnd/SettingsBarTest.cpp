/*
 * Checks the main frame's settings bar, reached through the fixture's Bar(): its defaults, how
 * cells, voltage, cutoff, capacity and test current drive one another when an edit's text is set
 * or an up-down is stepped, the name box's length limit, and Pull and ApplySaved moving values
 * between the bar and a TestSettings. Each TEST_F runs on its own fixture object, as googletest
 * makes one per test, so edits made in one test do not reach the next.
 */
#include "tests/mainwnd/FrameFixture.h"

#include <QComboBox>
#include <QLineEdit>

#include "dialogs/UpDownControl.h"
#include "tests/support/Checked.h"

namespace {

// Reads an edit's text so each expectation compares a QString with a literal in one short call.
QString Text(QLineEdit* e) { return e->text(); }

// Lead Acid with 6 cells gives 12.0 V and an 11.4 V cutoff, and the up-downs hold those in tenths,
// 120 and 114; the voltage up-down's top of 500 is 50.0 V.
TEST_F(FrameTest, StartsWithTheBarsDefaults) {
    EXPECT_EQ(Bar().TypeCombo()->count(), 7);
    EXPECT_EQ(Bar().TypeCombo()->itemText(6), "Li-poly");
    EXPECT_EQ(Bar().TypeCombo()->currentText(), "Lead Acid");
    EXPECT_EQ(Text(Bar().CellsEdit()), "6");
    EXPECT_EQ(Text(Bar().VoltageEdit()), "12.0");
    EXPECT_EQ(Text(Bar().CutoffEdit()), "11.4");
    EXPECT_EQ(Text(Bar().CapacityEdit()), "1.0");
    EXPECT_EQ(Text(Bar().AmpsEdit()), "1.00");
    EXPECT_EQ(Bar().VoltageUpDown()->Pos(), 120);
    EXPECT_EQ(Bar().CutoffUpDown()->Pos(), 114);
    EXPECT_EQ(Bar().VoltageUpDown()->High(), 500);
    EXPECT_FALSE(Bar().ShowsRunningIcon());
}

TEST_F(FrameTest, CellsDriveVoltageAndCutoff) {
    Bar().CellsEdit()->setText("3");
    Bar().CellsEdit()->setText("6");
    EXPECT_EQ(Text(Bar().VoltageEdit()), "12.0");
    EXPECT_EQ(Text(Bar().CutoffEdit()), "11.4");
    EXPECT_EQ(Bar().m_nCells, 6);
}

// For NiMH these numbers imply 1.35 V and 0.9 V a cell: 5.4 V is 4 cells with a 4 × 0.9 = 3.6 V
// cutoff, while 0.6 V is under half a cell, so cells drop to 0 and the cutoff to 0.0.
TEST_F(FrameTest, VoltageDrivesCellsAndCutoff) {
    Choose(NiMH);
    Bar().VoltageEdit()->setText("5.4");
    EXPECT_EQ(Text(Bar().CellsEdit()), "4");
    EXPECT_EQ(Text(Bar().CutoffEdit()), "3.6");
    EXPECT_EQ(Bar().VoltageUpDown()->Pos(), 54);
    Bar().VoltageEdit()->setText("0.6");
    EXPECT_EQ(Text(Bar().CellsEdit()), "0");
    EXPECT_EQ(Text(Bar().CutoffEdit()), "0.0");
}

// The proposal is not simply the capacity: 20 Ah at 12 V gives 12.50 A where 5 Ah gives 5.00 A, 60
// Ah at 1.2 V gives 40.00 A, and at 0 V a 3 Ah capacity is proposed as 3.00 A.
TEST_F(FrameTest, CapacityProposesTheTestCurrent) {
    struct Case {
        const char* voltage;
        const char* capacity;
        const char* amps;
    };
    for (const Case& c : {Case{"12.0", "20", "12.50"}, Case{"12.0", "5", "5.00"}, Case{"1.2", "60", "40.00"},
                          Case{"0", "3", "3.00"}}) {
        Bar().VoltageEdit()->setText(c.voltage);
        Bar().CapacityEdit()->setText(c.capacity);
        EXPECT_EQ(Text(Bar().AmpsEdit()), c.amps) << c.voltage << " " << c.capacity;
    }
}

// The voltage stays at 12.0 and the cells follow from it: 12.0 / 1.35 is about 8.9, shown as 9,
// and 9 × 0.9 V gives the 8.1 V cutoff.
TEST_F(FrameTest, TypeChangeKeepsTheVoltage) {
    Choose(NiMH);
    EXPECT_EQ(Text(Bar().VoltageEdit()), "12.0");
    EXPECT_EQ(Text(Bar().CellsEdit()), "9");
    EXPECT_EQ(Text(Bar().CutoffEdit()), "8.1");
    EXPECT_EQ(Text(Bar().AmpsEdit()), "1.00");  // proposed again from the capacity
}

// Every up-down counts tenths: 124 stepped once is 125, shown as 12.50 A and stored as 12.5 in
// m_fTestAmps. One Lead Acid cell fewer gives 5 × 2.0 = 10.0 V.
TEST_F(FrameTest, UpDownsCountInTenths) {
    Bar().AmpsUpDown()->SetPos(124);
    Bar().AmpsUpDown()->Step(+1);
    EXPECT_EQ(Text(Bar().AmpsEdit()), "12.50");
    EXPECT_FLOAT_EQ(Bar().m_fTestAmps, 12.5f);
    Bar().CapacityUpDown()->Step(+1);  // 1.0 Ah -> 1.1 Ah, and a proposal from it
    EXPECT_EQ(Text(Bar().CapacityEdit()), "1.1");
    EXPECT_EQ(Text(Bar().AmpsEdit()), "1.10");
    Bar().CellsUpDown()->Step(-1);
    EXPECT_EQ(Text(Bar().CellsEdit()), "5");
    EXPECT_EQ(Text(Bar().VoltageEdit()), "10.0");
}

// A measured 0.3 V still gives 1 cell, unlike the typed 0.6 V that gave 0 for NiMH, and 5.6 V
// gives 4 cells with the voltage edit showing 5.4, the value for 4 cells, not the 5.6 measured.
TEST_F(FrameTest, CellsFromAMeasuredVoltage) {
    Choose(NiCd);
    Bar().SetCellsFromVoltage(0.3f);
    EXPECT_EQ(Text(Bar().CellsEdit()), "1");
    Bar().SetCellsFromVoltage(5.6f);
    EXPECT_EQ(Text(Bar().CellsEdit()), "4");
    EXPECT_EQ(Text(Bar().VoltageEdit()), "5.4");
}

// A single space counts as a name, so IsTestNameEmpty does not trim.
TEST_F(FrameTest, TestNameBox) {
    Bar().SetTestName("");
    EXPECT_TRUE(Bar().IsTestNameEmpty());
    Bar().SetTestName(" ");
    EXPECT_FALSE(Bar().IsTestNameEmpty());

    // Typed or pasted, a name takes at most what a line of the test file
    // holds, in whole characters: 511 two-byte ones of 600.
    QLineEdit* name = Bar().NameEdit();
    name->clear();
    // 511 two-byte characters make 1022 bytes; a 512th would make 1024, past the 1023 that the
    // plain-letter case below keeps.
    name->insert(QString(600, QChar(0xE9)));
    EXPECT_EQ(name->text(), QString(511, QChar(0xE9)));
    name->clear();
    name->insert(QString(1100, 'a'));
    EXPECT_EQ(name->text().size(), 1023);
    // 1022 bytes plus four is 1026, over 1023, so the whole character is dropped rather than
    // split.
    name->clear();
    name->insert(QString(1022, 'a') + QString::fromUtf8("\xF0\x9F\x94\x8B"));  // a battery, four bytes
    EXPECT_EQ(name->text(), QString(1022, 'a'));
}

// The 0-cell refusal is shown through the prompter; with 12 Lead Acid cells Pull fills the
// settings, the voltage being 12 × 2.0 = 24.0 V.
TEST_F(FrameTest, PullValidatesTheCells) {
    TestSettings s;
    Bar().CellsEdit()->setText("0");
    EXPECT_FALSE(Bar().Pull(s));
    EXPECT_EQ(LAST_OF(prompter.shown).text, "Please enter an integer between 1 and 99.");
    Bar().CellsEdit()->setText("12");
    Bar().NameEdit()->setText("Pack");
    ASSERT_TRUE(Bar().Pull(s));
    EXPECT_EQ(s.cells, 12);
    EXPECT_EQ(s.testName, "Pack");
    EXPECT_FLOAT_EQ(s.batteryVolts, 24.0f);
}

// The values pulled here are what SaveTestSettings writes to the store's Test/ keys, checked at
// the end.
TEST_F(FrameTest, LastValuesGoBackIntoTheBar) {
    Choose(NiMH);
    Bar().CapacityEdit()->setText("2.5");
    Bar().AmpsEdit()->setText("0.75");
    Bar().CutoffEdit()->setText("3.3");
    Bar().NameEdit()->setText("Saved");
    TestSettings pulled;
    ASSERT_TRUE(Bar().Pull(pulled));
    app->SaveTestSettings();

    TestSettingsBar fresh(*app, prompter);
    // With no frame set, Initialize loads nothing, so the fresh bar shows the default type until
    // ApplySaved fills it; the frame is set back at the end.
    app->SetFrame(nullptr);
    fresh.Initialize();  // no frame: nothing is loaded
    EXPECT_EQ(fresh.TypeCombo()->currentText(), "Lead Acid");
    fresh.ApplySaved(TestSettings{"", NiMH, 2.5f, 0, 0, 0.75f, 3.3f});
    EXPECT_EQ(fresh.TypeCombo()->currentText(), "NiMH");
    EXPECT_EQ(Text(fresh.CapacityEdit()), "2.5");
    EXPECT_EQ(Text(fresh.AmpsEdit()), "0.75");
    EXPECT_EQ(Text(fresh.CutoffEdit()), "3.3");
    EXPECT_EQ(store.values["Test/Name"], "Saved");
    EXPECT_EQ(store.values["Test/TestAmps"], "0.75");
    app->SetFrame(frame.get());
}

}  // namespace
