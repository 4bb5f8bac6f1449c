#include "app/DravikCommandLine.h"


#include "app/ArgumentParser.h"
#include "platform/time/TimeLapse.h"

namespace {

ArgumentParser Parser() { return ArgumentParser({"--device", "--print", "--sim-battery", "--sim-speed"}, {"--simulate"}); }

}  // namespace

bool DravikCommandLine::Answered(int argc, char** argv) {
    ArgumentParser args = Parser();
    std::string error;
    return args.Parse(argc, argv, 1, error) && args.Answered("dravik", kUsage);
}

bool DravikCommandLine::Parse(int argc, char** argv, std::string& error) {
    ArgumentParser args = Parser();
    if (!args.Parse(argc, argv, 1, error)) return false;
    if (args.Has("--simulate") && args.Has("--device")) {
        error = "give either --simulate or --device URI";
        return false;
    }
    if (args.Has("--simulate")) deviceUri = "sim";
    deviceUri = args.Value("--device", deviceUri);
    if (args.Has("--sim-battery") && !BatteryModel::Parse(args.Value("--sim-battery"), simulator.battery, error))
        return false;
    if (args.Has("--sim-speed")) {
        // A real analyzer's battery runs in real time: only the simulated
        // one can be sped up.
        if (deviceUri != "sim") {
            error = "--sim-speed only with --simulate";
            return false;
        }
        if (!TimeLapse::ParseSpeed(args.Value("--sim-speed"), timeLapse)) {
            error = "--sim-speed needs a factor above 0";
            return false;
        }
    }
    fileToPrint = args.Value("--print");
    if (args.Positional().size() > 1 || (!fileToPrint.empty() && !args.Positional().empty())) {
        error = "one test file at most";
        return false;
    }
    if (!args.Positional().empty()) fileToOpen = args.Positional().front();
    return true;
}
