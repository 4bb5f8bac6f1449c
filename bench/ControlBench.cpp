// One 100 ms tick of a running test (poll, averages, the once-per-second
// block, AddSample) against the in-process simulated analyzer, with 1,000 and
// with 100,000 samples already logged, without and with the test's
// recording; and what making one recorded sample durable costs the
// recording's own thread.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/CDravikDoc.h"
#include "data/recording/TestRecording.h"
#include "platform/time/VirtualClock.h"
#include "platform/usb/SimulatorUsbLibrary.h"
#include "sim/SimulatedAnalyzer.h"
#include "tests/support/FakeFrame.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TempFolder.h"

namespace {

void BM_RunningTick(benchmark::State& state) {
    const int logged = static_cast<int>(state.range(0));
    const bool recorded = state.range(1) != 0;
    TempFolder folder;
    VirtualClock clock(1000, 1700000000);
    SimulatedAnalyzer::Options options;
    options.battery = BatteryModel(NiMH, 4, 1000.0);  // never reaches its cutoff here
    SimulatedAnalyzer sim(clock, options);
    SimulatorUsbLibrary usb(sim, clock);
    RecordingPrompter prompter;
    ScriptedFileDialogs dialogs;
    MemorySettingsStore store;
    CDravikApp app(usb, clock, prompter, store);
    CDravikDoc doc(app, prompter, dialogs, nullptr);
    FakeFrame frame(doc, prompter);
    frame.bar = TestSettings{"", NiMH, 1000.0f, 5.4f, 4, 1.0f, 3.6f};
    Sampler sampler(app);
    app.SetFrame(&frame);
    app.SetSampler(&sampler);
    if (recorded) app.m_strRecordingFolder = folder.Path().string();
    app.ConnectDevice();
    for (int i = 0; i < 20; ++i) {
        clock.Advance(100);
        sampler.OnTimer();
    }
    app.StartTest();
    if (app.GetTestState() != TestState::Running) state.SkipWithError("the test did not start");
    // The samples of a test that has run for a while.
    clock.Advance(static_cast<std::uint32_t>(logged) * 1000 + 6000);
    for (int s = 1; s <= logged; ++s) doc.AddSample(s, 5.5);

    for (auto _ : state) {
        clock.Advance(100);
        sampler.OnTimer();
    }
    state.counters["samples"] = static_cast<double>(doc.Current()->samples.size());
    if (recorded != (doc.RecordingOf(doc.Current()) != nullptr)) state.SkipWithError("recording as not asked");
}
// 20,000 ticks log 2,000 more samples: the sizes stay near their start.
BENCHMARK(BM_RunningTick)
    ->ArgNames({"logged", "recorded"})
    ->ArgsProduct({{1000, 100000}, {0, 1}})
    ->Iterations(20000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// One sample appended and made durable, as the recording's thread does once
// a second, off the tick.
void BM_DurableSample(benchmark::State& state) {
    TempFolder folder;
    std::string error;
    auto recording = TestRecording::Create(folder.Path().string(), TestRun(), error);
    if (!recording) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto header = std::filesystem::file_size(recording->Path());
    std::int32_t seconds = 0;
    for (auto _ : state) {
        recording->AppendSample(++seconds, 12.5);
        recording->Flush();
    }
    state.counters["bytesPerSample"] =
        static_cast<double>(std::filesystem::file_size(recording->Path()) - header) / seconds;
}
BENCHMARK(BM_DurableSample)->Iterations(2000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
