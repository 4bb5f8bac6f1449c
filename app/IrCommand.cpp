/*
 * Measures internal resistance from the command line. It checks the arguments, builds a
 * DeviceSession on the simulator or a real device, connects, and polls for two seconds. It then
 * runs the application's ResistanceMeter, ticking the session on every pass, until the meter is no
 * longer busy. A successful result is printed as one JSON object; a failed connection, a stop
 * request or a failed measurement ends with exit status 1.
 */
#include "app/IrCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/DeviceSession.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "control/ResistanceMeter.h"
#include "sim/BatteryModel.h"

int IrCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("ir"));
    const auto Usage = [&args](const std::string& error) { return args.UsageError(error); };
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return Usage(error);
    if (args.Answered()) return 0;
    if (!DeviceSession::CheckDeviceArguments(args, error)) return Usage(error);
    if (!args.Has("--high")) return Usage("--high A is required");
    // In range already: the table's limits hold them in single precision.
    const double high = args.Number("--high", 0);
    const double low = args.Number("--low", ResistanceMeter::DefaultLowAmps(high));
    // Written as !(low < high), so an equal value is refused and so is a NaN, for which every
    // comparison is false.
    if (!(low < high)) return Usage("--low must be below --high");
    for (const char* simOnly : {"--sim-battery", "--virtual-time"})
        if (args.Has(simOnly) && !args.Has("--simulate")) return Usage(std::string(simOnly) + " only with --simulate");

    DeviceSession::Options options;
    options.program = "dravik-cli ir";
    options.device = args.Has("--simulate") ? "sim" : args.Value("--device");
    options.virtualTime = args.Has("--virtual-time");
    if (args.Has("--sim-battery") && !BatteryModel::Parse(args.Value("--sim-battery"), options.simulator.battery, error))
        return Usage("--sim-battery: " + error);
    DeviceSession session(std::move(options), argv);
    if (!session.Open(error)) return Usage(error);
    // Signals are caught only once the session is open; before this point an end signal ends the
    // program as usual.
    DeviceSession::CatchStopSignals();
    if (!session.Connect()) return 1;

    CDravikApp& app = session.App();
    ResistanceMeter& meter = app.Meter();
    // Two seconds of polls first: the checks read 2-second means.
    for (int i = 0; i < 20 && !DeviceSession::StopRequested(); ++i) session.Tick();
    if (DeviceSession::StopRequested()) return 1;
    if (!meter.Start(low, high, error)) {
        std::cerr << "dravik-cli ir: " << error << std::endl;
        return 1;
    }
    // Until 0 A is confirmed; an end signal ends the measurement there too.
    while (meter.Busy()) {
        // Cancel is called on every pass while a stop stands. The loop keeps ticking until Busy
        // turns false, so the meter can finish its own shutdown.
        if (DeviceSession::StopRequested()) meter.Cancel(AppMessages::kMeasureStopped);
        session.Tick();
    }
    if (meter.GetState() != ResistanceMeter::State::Done) {
        std::cerr << "dravik-cli ir: " << meter.Failure() << std::endl;
        return 1;
    }
    const ResistanceMeter::Result& r = meter.GetResult();
    JsonWriter json;
    // A Done result with no value for ohms is written as 0.
    json.BeginObject().Key("internalResistance").Double(r.ohms.value_or(0));
    json.Key("lowAmps").Double(r.lowAmps).Key("highAmps").Double(r.highAmps);
    json.Key("lowVolts").Double(r.lowVolts).Key("highVolts").Double(r.highVolts).EndObject();
    std::cout << json.Text() << "\n";
    return 0;
}
