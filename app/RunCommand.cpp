#include "app/RunCommand.h"

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ConsolePrompter.h"
#include "app/DeviceSession.h"
#include "app/ProgramOptions.h"
#include "app/NonBlockingOutput.h"
#include "app/RunProgress.h"
#include "control/CDravikApp.h"
#include "data/BatteryProfile.h"
#include "data/BinaryFile.h"
#include "data/CDravikDoc.h"
#include "data/recording/TestRecording.h"
#include "sim/BatteryModel.h"

namespace {

// Why the test stopped, in the last progress object, and the exit status it
// gives: 0 for the cutoff and for Stop's own signals, 3 for a limit, 1 for
// the rest (a lost analyzer, a closed terminal).
struct Outcome {
    const char* reason;
    int exitCode;
};

Outcome OutcomeOf(StopReason reason, int signal) {
    switch (reason) {
        case StopReason::Cutoff: return {"cutoff", 0};
        case StopReason::Temperature: return {"temperature", 3};
        case StopReason::Current: return {"current", 3};
        case StopReason::Sleep: return {"sleep", 3};
        case StopReason::Lost: return {"lost", 1};
        case StopReason::None:
        case StopReason::User: break;
    }
    return {"signal", signal == SIGINT || signal == SIGTERM ? 0 : 1};
}

constexpr std::size_t kMaxName = 1023;  // what a line of the test file holds

constexpr int kLastWordsMs = 2000;
constexpr const char* kLostBeforeStart =
    "the Ardan device stopped answering before the test started; nothing was switched on.";

// Whether a file can be made in the folder of `path` (of the file a link
// there leads to, which is what the save writes).
bool FolderWritable(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(BinaryFile::FollowLinks(path)).parent_path();
    if (folder.empty()) folder = ".";
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// A short name in any case ("nimh", "lead acid") or the value 0 to 6.
bool ParseType(const std::string& text, std::int32_t& type) {
    int parsed = -1;
    if (!BatteryModel::ParseType(text, parsed) || parsed >= kOfferedBatteryTypes) return false;
    type = parsed;
    return true;
}

}  // namespace

int RunCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("run"));
    const auto Usage = [&args](const std::string& error) { return args.UsageError(error); };
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return Usage(error);
    if (args.Answered()) return 0;
    if (!DeviceSession::CheckDeviceArguments(args, error)) return Usage(error);
    const std::string out = args.Value("--output");
    if (out.empty()) return Usage("-o OUT.bt1 is required");
    for (const char* required : {"--name", "--type", "--cells", "--capacity", "--amps", "--cutoff"})
        if (!args.Has(required)) return Usage(std::string(required) + " is required");

    TestSettings settings;
    settings.testName = args.Value("--name");
    if (settings.testName.empty() || settings.testName.size() > kMaxName)
        return Usage("--name needs 1 to " + std::to_string(kMaxName) + " bytes");
    if (!ParseType(args.Value("--type"), settings.batteryType))
        return Usage("--type must be a battery type (\"Lead Acid\", \"NiCd\", ... in any case) or 0 to 6");
    // In range already: the table's limits hold each of them in single precision.
    const double capacity = args.Number("--capacity", 0), amps = args.Number("--amps", 0),
                 cutoff = args.Number("--cutoff", 0);
    settings.cells = static_cast<std::int32_t>(args.Number("--cells", 0));
    settings.capacityAh = static_cast<float>(capacity);
    settings.testAmps = static_cast<float>(amps);
    settings.cutoffVolts = static_cast<float>(cutoff);
    // The nominal voltage, as the settings bar computes it from the cells.
    settings.batteryVolts = static_cast<float>(settings.cells * BatteryProfile(settings.batteryType).voltsPerCell);

    SimulatedAnalyzer::Options simulator;
    simulator.battery = BatteryModel(settings.batteryType, std::max(settings.cells, 1), std::max(capacity, 0.001));
    if (args.Has("--sim-battery") && !BatteryModel::Parse(args.Value("--sim-battery"), simulator.battery, error))
        return Usage("--sim-battery: " + error);

    const bool virtualTime = args.Has("--virtual-time");
    // Every timed rule (the cutoff's pace, the limits' seconds, the loss)
    // would run on a clock that is not the battery's.
    if (virtualTime && !args.Has("--simulate")) return Usage("--virtual-time only with --simulate");
    const double speed = args.Number("--sim-speed", 1.0);
    if (args.Has("--sim-speed")) {
        // A real analyzer's battery runs in real time: only the simulated
        // one can be sped up.
        if (!args.Has("--simulate")) return Usage("--sim-speed only with --simulate");
        if (virtualTime) return Usage("give either --virtual-time or --sim-speed");
    }

    // Nothing is switched on for a test whose file could not be saved, or
    // would replace the tests of another file unasked.
    std::error_code exists;
    if (!args.Has("--force") && std::filesystem::exists(std::filesystem::symlink_status(out, exists))) {
        std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, out + " exists: choose another name or add --force")
                  << "\n";
        return 1;
    }
    if (!FolderWritable(out)) {
        std::cerr << ConsolePrompter::AboutFile("dravik-cli", out, "the folder cannot be written; nothing was started.")
                  << "\n";
        return 1;
    }

    // Nothing the tick writes may hold it: a reader of standard error that
    // stops reading loses lines, and the test goes on.
    NonBlockingOutput errors(std::cerr, STDERR_FILENO, "dravik-cli run");
    DeviceSession::Options options;
    options.program = "dravik-cli run";
    options.device = args.Has("--simulate") ? "sim" : args.Value("--device");
    options.virtualTime = virtualTime;
    options.speed = speed;
    options.answerYes = args.Has("--yes");
    options.simulator = simulator;
    options.settings = settings;
    DeviceSession session(std::move(options), argv);
    if (!session.Open(error)) return Usage(error);
    CDravikApp& app = session.App();
    CDravikDoc& doc = session.Doc();
    ConsolePrompter& prompter = session.Prompter();
    // A stop asked for now stops the test as Ctrl+C does: current 0, the
    // test saved.
    DeviceSession::CatchStopSignals();
    if (!session.Connect()) return 1;

    // Two seconds of polls, as the window has had before anyone presses Start,
    // so that the start checks see real 2-second means.
    for (int i = 0; i < 20 && !DeviceSession::StopRequested(); ++i) session.Tick();
    // Lost meanwhile: said as such (a lost analyzer also empties the test's
    // name, which Start would report first).
    if (!app.m_pDevice) {
        std::cerr << "dravik-cli run: " << kLostBeforeStart << std::endl;
        return 1;
    }
    if (!DeviceSession::StopRequested()) app.StartTest();
    while (app.IsStarting() && !DeviceSession::StopRequested()) session.Tick();
    if (app.GetTestState() != TestState::Running) return 1;
    RunProgress progress(std::cerr, RunProgress::ChooseMode(args.Has("--progress"), RunProgress::IsTerminal(2)));
    prompter.SetBeforeShow([&] { progress.Clear(); });
    while (app.GetTestState() == TestState::Running) {
        progress.Update(RunProgress::Of(app, doc.Current()));
        if (DeviceSession::StopRequested()) app.StopTest();
        else session.Tick();
    }
    // The test is stopped: the last words may wait a little for their reader.
    errors.WaitAtMost(kLastWordsMs);
    const Outcome outcome = OutcomeOf(app.LastStopReason(), DeviceSession::StopSignal());
    // The recording is what is left should the save fail: it stays, and
    // the message says how to get the test back.
    const TestRecording* recording = doc.RecordingOf(doc.Current());
    const std::string id = recording ? recording->Id() : std::string();
    prompter.SetSubject(out);
    const bool saved = doc.DoSave(out);
    const RunProgress::Ending ending{outcome.reason, out, saved};
    progress.Finish(RunProgress::Of(app, doc.Current()), &ending);
    if (!saved) {
        if (!id.empty())
            std::cerr << "dravik-cli run: the test could not be saved; its samples are kept. Recover them with:\n"
                      << "  dravik-cli recover " << id << " -o FILE.bt1" << std::endl;
        return 1;
    }
    if (app.LastStopReason() == StopReason::Lost)
        std::cerr << "dravik-cli run: " << app.m_strStatus << "; the test was stopped and what it logged is saved."
                  << std::endl;
    return outcome.exitCode;
}
