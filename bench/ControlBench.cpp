// One 100 ms tick of a running test (poll, averages, the once-per-second
// block, AddSample) against the in-process simulated analyzer, with 1,000 and
// with 100,000 samples already logged.
#include <benchmark/benchmark.h>

#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/CDravikDoc.h"
#include "platform/SimulatorUsbLibrary.h"
#include "platform/VirtualClock.h"
#include "sim/SimulatedAnalyzer.h"
#include "tests/support/FakeFrame.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingPrompter.h"
#include "tests/support/ScriptedFileDialogs.h"

namespace {

void BM_RunningTick(benchmark::State& state) {
    const int logged = static_cast<int>(state.range(0));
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
}
// 20,000 ticks log 2,000 more samples: the sizes stay near their start.
BENCHMARK(BM_RunningTick)->Arg(1000)->Arg(100000)->Iterations(20000)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
