/*
 * Parses the window program's command line into the struct's fields and shows any usage error
 * itself. An answered --help or --version returns true with nothing else parsed. The checks run in
 * order: first the device choice, then the simulator options that depend on it, then the files.
 */
#include "app/DravikCommandLine.h"

#include "app/ArgumentParser.h"
#include "app/ProgramOptions.h"
#include "platform/usb/UsbBackend.h"

bool DravikCommandLine::Parse(int argc, char** argv) {
    ArgumentParser args(ProgramOptions::Window());
    std::string error;
    if (!args.Parse(argc, argv, 1, error)) return args.UsageError(error), false;
    if (args.Answered()) {
        answered = true;
        return true;
    }
    if (args.Has("--simulate") && args.Has("--device")) return args.UsageError("give either --simulate or --device URI"), false;
    if (args.Has("--simulate")) deviceUri = "sim";
    // Giving both options was refused above, so this keeps "sim" unless --device names a URI; with
    // neither option, the default "usb" stays.
    deviceUri = args.Value("--device", deviceUri);
    if (!UsbBackend::Check(deviceUri, error)) return args.UsageError(error), false;
    if (args.Has("--sim-battery") && !BatteryModel::Parse(args.Value("--sim-battery"), simulator.battery, error))
        return args.UsageError("--sim-battery: " + error), false;
    // A real analyzer's battery runs in real time: only the simulated one
    // can be sped up.
    if (args.Has("--sim-speed") && deviceUri != "sim") return args.UsageError("--sim-speed only with --simulate"), false;
    timeLapse = args.Number("--sim-speed", 1.0);
    fileToPrint = args.Value("--print");
    // Two positional files are refused, and so is --print together with a positional file: the
    // program either opens one file or prints one.
    if (args.Positional().size() > 1 || (!fileToPrint.empty() && !args.Positional().empty()))
        return args.UsageError("one test file at most"), false;
    if (!args.Positional().empty()) fileToOpen = args.Positional().front();
    return true;
}
