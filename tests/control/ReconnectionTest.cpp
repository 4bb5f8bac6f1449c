#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/CDravikDoc.h"
#include "platform/time/VirtualClock.h"
#include "tests/support/Checked.h"
#include "tests/support/EchoingAnalyzer.h"
#include "tests/support/FakeFrame.h"
#include "tests/support/FakeGuardian.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace {

// The control layer over the scripted USB library, for what a simulated
// analyzer never does: frames lost on the way.
class ScriptedControl : public ::testing::Test {
protected:
    ScriptedControl() {
        app.SetFrame(&frame);
        app.SetSampler(&sampler);
        app.SetGuardian(&guardian);
        app.SetDiagnosticStream(quiet);
    }
    ~ScriptedControl() override {
        app.SetGuardian(nullptr);
        app.SetSampler(nullptr);
        app.SetFrame(nullptr);
    }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(Sampler::kTickMs);
            sampler.OnTimer();
        }
    }
    bool Said(const char* news) const {
        return std::find(frame.statusNews.begin(), frame.statusNews.end(), news) != frame.statusNews.end();
    }

    VirtualClock clock{50000, 1700000000};
    ScriptedUsbLibrary usb;
    EchoingAnalyzer analyzer{usb};
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    MemorySettingsStore store;
    std::ostringstream quiet;
    CDravikApp app{usb, clock, prompter, store};
    CDravikDoc doc{app, prompter, dialogs, nullptr};
    FakeFrame frame{doc, prompter};
    Sampler sampler{app};
    FakeGuardian guardian;
};

enum class Way { StartUp, Arrival, Reconnection };

const char* NameOf(Way way) {
    switch (way) {
        case Way::StartUp: return "StartUp";
        case Way::Arrival: return "Arrival";
        case Way::Reconnection: return "Reconnection";
    }
    return "";
}
void PrintTo(Way way, std::ostream* os) { *os << NameOf(way); }

class UnconfirmedZero : public ScriptedControl, public ::testing::WithParamInterface<Way> {};

// However the analyzer comes to be connected, a 0 A it did not echo is
// told again each second, keeps the guardian armed, and "its current is
// set to 0 A" waits for the echo.
TEST_P(UnconfirmedZero, IsSentEachSecondUntilTheAnalyzerEchoesIt) {
    const Way way = GetParam();
    if (way != Way::StartUp) {
        // A test ran, and the analyzer stopped answering.
        app.ConnectDevice();
        ASSERT_NE(app.m_pDevice, nullptr);
        std::string why;
        guardian.Arm("", 0, why);
        analyzer.mute = true;
        Tick(10);
        ASSERT_EQ(app.m_pDevice, nullptr);
        analyzer.mute = false;
    }
    // It answers again, still drawing what it was told, and its DAC frames
    // are lost on the way.
    analyzer.dac = 1500;
    analyzer.loseDacFrames = true;
    if (way == Way::StartUp) app.ConnectDevice();
    if (way == Way::Arrival) app.OnDeviceChange(DeviceChange::Arrival, true);
    if (way == Way::Reconnection) Tick(50);
    ASSERT_NE(app.m_pDevice, nullptr);
    EXPECT_EQ(LAST_OF(frame.statusNews), AppMessages::kZeroUnconfirmed);
    EXPECT_FALSE(Said(AppMessages::kReconnected));
    const bool armed = way != Way::StartUp;
    EXPECT_EQ(guardian.Armed(), armed);

    const int before = analyzer.DacFrames(0);
    Tick(30);
    EXPECT_GE(analyzer.DacFrames(0), before + 3);
    EXPECT_EQ(guardian.Armed(), armed);
    EXPECT_FALSE(Said(AppMessages::kReconnected));

    analyzer.loseDacFrames = false;
    Tick(10);
    EXPECT_EQ(analyzer.dac, 0);
    EXPECT_FALSE(guardian.Armed());
    EXPECT_EQ(LAST_OF(frame.statusNews), way == Way::StartUp ? AppMessages::kZeroConfirmed : AppMessages::kReconnected);
    const int confirmed = analyzer.DacFrames(0);
    Tick(30);
    EXPECT_EQ(analyzer.DacFrames(0), confirmed);  // told no more
}

INSTANTIATE_TEST_SUITE_P(Ways, UnconfirmedZero, ::testing::Values(Way::StartUp, Way::Arrival, Way::Reconnection),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
