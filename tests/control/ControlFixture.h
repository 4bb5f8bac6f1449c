#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/BatteryProfile.h"
#include "data/CDravikDoc.h"
#include "device/AnalyzerDevice.h"
#include "platform/time/VirtualClock.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"
#include "tests/support/FakeFrame.h"
#include "tests/support/GatedUsbLibrary.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"

// The control layer on the virtual clock with the simulated analyzer, a
// fake window and a real document; the analyzer's transfers inline, or on
// their own thread behind a gate as the window and run have them.
class ControlTest : public ::testing::Test {
protected:
    enum class Transfers { Inline, OnThread };

    ControlTest() { Build(DefaultOptions()); }

    static SimulatedAnalyzer::Options DefaultOptions() {
        SimulatedAnalyzer::Options options;
        options.battery = BatteryModel(NiMH, 4, 2.0);
        return options;
    }

    void Build(SimulatedAnalyzer::Options options, Transfers transfers = Transfers::Inline) {
        sampler.reset();
        frame.reset();
        doc.reset();
        app.reset();
        gated.reset();
        sim = std::make_unique<SimulatedAnalyzer>(clock, std::move(options));
        usb = std::make_unique<SimulatorUsbLibrary>(*sim, clock);
        UsbLibrary* library = usb.get();
        if (transfers == Transfers::OnThread) library = (gated = std::make_unique<GatedUsbLibrary>(*usb)).get();
        app = std::make_unique<CDravikApp>(*library, clock, prompter, store);
        if (transfers == Transfers::OnThread) app->RunDeviceOnThread();
        app->LoadPreferences();
        app->m_strDefaultFolder = folder.Path().string();
        doc = std::make_unique<CDravikDoc>(*app, prompter, dialogs, nullptr);
        frame = std::make_unique<FakeFrame>(*doc, prompter);
        sampler = std::make_unique<Sampler>(*app);
        app->SetFrame(frame.get());
        app->SetSampler(sampler.get());
        SetBar(NiMH, 4, 2.0f, 1.0f, 3.6f);
    }

    void SetBar(std::int32_t type, std::int32_t cells, float capacity, float amps, float cutoff) {
        frame->bar.batteryType = type;
        frame->bar.cells = cells;
        frame->bar.capacityAh = capacity;
        frame->bar.testAmps = amps;
        frame->bar.cutoffVolts = cutoff;
        frame->bar.batteryVolts = static_cast<float>(cells * BatteryProfile(type).voltsPerCell);
    }

    // On a thread of its own, each tick waits for the analyzer's work before
    // the next (never a sleep): what it found comes with the following tick.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.Advance(Sampler::kTickMs);
            sampler->OnTimer();
            app->WaitForDeviceWork();
        }
    }
    // Connected, with two seconds of polls behind it.
    void Connect() {
        app->ConnectDevice();
        Tick(20);
    }
    bool Start() {
        app->StartTest();
        return app->GetTestState() == TestState::Running;
    }
    bool Running() const { return app->GetTestState() == TestState::Running; }
    std::vector<int> Keys() const {
        std::vector<int> keys;
        if (doc->Current())
            for (const Sample& s : doc->Current()->samples) keys.push_back(s.seconds);
        return keys;
    }

    VirtualClock clock{50000, 1700000000};
    TempFolder folder;
    std::unique_ptr<SimulatedAnalyzer> sim;
    std::unique_ptr<SimulatorUsbLibrary> usb;
    std::unique_ptr<GatedUsbLibrary> gated;  // on a thread only
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    MemorySettingsStore store;
    std::unique_ptr<CDravikApp> app;
    std::unique_ptr<CDravikDoc> doc;
    std::unique_ptr<FakeFrame> frame;
    std::unique_ptr<Sampler> sampler;
};
