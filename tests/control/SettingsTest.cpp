/*
 * Checks how the application writes its preferences, test settings and window placements to the
 * fixture's key-value store and reads them back, and what device text the about box gets. Each
 * fixture test either sets fields on `app` or `frame->bar` and calls a Save method, then reads
 * `store.values`, or it puts strings into `store.values` and calls a Load method. Because the
 * checks look at the store or at the app's fields directly, each one sees exactly what crossed
 * between the two.
 */
#include "tests/control/ControlFixture.h"

namespace {

// A fresh fixture starts with nothing in the store, so these are the values the app holds before
// any Load.
TEST_F(ControlTest, FreshProfileDefaults) {
    EXPECT_TRUE(app->m_bSaveWindowPos);
    EXPECT_FALSE(app->m_bFahrenheit);
    EXPECT_EQ(app->m_nExtTempOffset, 9999);
    EXPECT_EQ(app->m_nLabCalCurrentOffset, 0);
    EXPECT_FALSE(app->m_bTempLimit);
    EXPECT_EQ(app->m_fTempLimitC, 60.0f);
    EXPECT_EQ(app->m_fTempLimitF, 140.0f);
    EXPECT_FALSE(app->m_bMonochromePrinter);
}

// Booleans are written as "1" or "0", integers in decimal including the sign, and floats with six
// decimals. Comparing the whole map means no key may appear beyond the ten listed.
TEST_F(ControlTest, PreferencesAreWrittenInTheirFormats) {
    app->m_bFahrenheit = true;
    app->m_strDefaultFolder = "/data/tests";
    app->m_nLabCalCurrentOffset = -20;
    app->SavePreferences();
    const std::map<std::string, std::string> expected = {
        {"Prefs/SaveWindowPos", "1"},       {"Prefs/Fahrenheit", "1"},          {"Prefs/ExtTempOffset", "9999"},
        {"Prefs/LabCalCurrentOffset", "-20"}, {"Prefs/DefaultFolder", "/data/tests"}, {"Prefs/TempLimit", "0"},
        {"Prefs/TempLimitC", "60.000000"},  {"Prefs/TempLimitF", "140.000000"}, {"Prefs/MonochromePrinter", "0"},
        {"Prefs/NotifyTestEnd", "1"}};  // the program's own, after the nine
    EXPECT_EQ(store.values, expected);
}

// "abc" has no leading number, so it reads as 0. In "  98.6 degrees" the leading spaces are
// skipped and the trailing text is ignored, which gives 98.6.
TEST_F(ControlTest, MalformedNumbersReadAsZeroOrTheirLeadingNumber) {
    store.values["Prefs/TempLimitC"] = "abc";
    store.values["Prefs/TempLimitF"] = "  98.6 degrees";
    app->LoadPreferences();
    EXPECT_EQ(app->m_fTempLimitC, 0.0f);
    EXPECT_EQ(app->m_fTempLimitF, 98.6f);
}

// SaveTestSettings writes capacity, amps and cutoff with two decimals, for example 7.0f as "7.00".
// LoadTestSettings puts the numbers back but not the name.
TEST_F(ControlTest, TestSectionRoundTrip) {
    frame->bar = TestSettings{"Pack 3", LeadAcid, 7.0f, 12.0f, 6, 1.25f, 11.4f};
    app->SaveTestSettings();
    EXPECT_EQ(store.values["Test/Name"], "Pack 3");
    EXPECT_EQ(store.values["Test/BatteryType"], "0");
    EXPECT_EQ(store.values["Test/Capacity"], "7.00");
    EXPECT_EQ(store.values["Test/TestAmps"], "1.25");
    EXPECT_EQ(store.values["Test/TestCutoffVolts"], "11.40");

    // The bar is reset before loading, so the values checked next can only have come from the
    // store.
    frame->bar = TestSettings{};
    app->LoadTestSettings();
    EXPECT_EQ(frame->bar.batteryType, LeadAcid);
    EXPECT_EQ(frame->bar.capacityAh, 7.0f);
    EXPECT_EQ(frame->bar.testAmps, 1.25f);
    EXPECT_EQ(frame->bar.cutoffVolts, 11.4f);
    EXPECT_EQ(frame->bar.testName, "");  // the name is not put back

    // With an empty stored name, LoadTestSettings leaves the whole bar alone, so the planted "50"
    // is ignored and 7.0 stays.
    store.values["Test/Name"] = "";
    store.values["Test/Capacity"] = "50";
    app->LoadTestSettings();
    EXPECT_EQ(frame->bar.capacityAh, 7.0f);  // an empty name keeps the bar's own values
}

// ToText writes ten comma-separated integers: flags, showCmd, four -1 fields, then top, left,
// bottom and right. FromText accepts only exactly ten integer fields, so nine, eleven, none or a
// non-number give an empty result.
TEST(WindowPlacementText, TenIntegersTopBeforeLeft) {
    WindowPlacement w;
    w.flags = 0;
    w.showCmd = 1;
    w.top = 20;
    w.left = 10;
    w.bottom = 520;
    w.right = 760;
    EXPECT_EQ(w.ToText(), "0,1,-1,-1,-1,-1,20,10,520,760");
    const auto back = WindowPlacement::FromText("0,2,-1,-1,-1,-1,20,10,520,760");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->showCmd, WindowPlacement::kRestore);  // closed minimised, opens restored
    EXPECT_EQ(back->left, 10);
    EXPECT_EQ(back->top, 20);
    EXPECT_FALSE(WindowPlacement::FromText("0,1,-1,-1,-1,-1,20,10,520"));
    EXPECT_FALSE(WindowPlacement::FromText(""));
    EXPECT_FALSE(WindowPlacement::FromText("0,1,-1,-1,-1,-1,20,10,520,760,5"));
    EXPECT_FALSE(WindowPlacement::FromText("0,1,x,-1,-1,-1,20,10,520,760"));
}

// With no "Window/Main" entry, Load returns false. Save stores the same text that ToText produces,
// under "Window/" followed by the name.
TEST_F(ControlTest, WindowPlacementSetting) {
    WindowPlacement w;
    EXPECT_FALSE(app->LoadWindowPlacement("Main", w));
    w.top = 5;
    app->SaveWindowPlacement("Main", w);
    EXPECT_EQ(store.values["Window/Main"], w.ToText());
    WindowPlacement back;
    ASSERT_TRUE(app->LoadWindowPlacement("Main", back));
    EXPECT_EQ(back.top, 5);
}

TEST_F(ControlTest, AboutBoxDeviceLines) {
    std::string lines;
    // Each call to the callback overwrites `lines`, so only the text from the latest request is
    // checked.
    const auto take = [&](const std::string& text) { lines = text; };
    app->RequestDeviceInformation(take);
    EXPECT_EQ(lines, "not connected");
    Connect();
    app->RequestDeviceInformation(take);
    // Once connected, the device fields are joined by newlines, with no newline after the last
    // one.
    EXPECT_EQ(lines,
              "Version 2.7\nModule Version 3\nDevice S/N: 2143\nCalib S/N: 517\nDate: 17-Mar-2019 14:07 GMT\n"
              "DACurrentMode: Yes");
}

}  // namespace
