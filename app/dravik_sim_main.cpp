/*
 * Runs a simulated analyzer and serves it on a Unix socket path given on the command line. `main`
 * installs the standard output handling and hands the exit status from `Serve` to
 * `StandardOutput::Finish`. `Serve` parses the options, fills a `SimulatedAnalyzer::Options`,
 * builds the clock, the analyzer and the server in that order, and binds the socket. It then
 * blocks in `Run` until a SIGINT or SIGTERM handler calls `Stop` through the file-scope server
 * pointer.
 */
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ProgramOptions.h"
#include "app/StandardOutput.h"
#include "platform/time/SteadyClock.h"
#include "sim/SimulatedAnalyzer.h"
#include "platform/usb/SimulatorServer.h"

namespace {

// Points at the live server only while `Run` blocks, so the signal handler reaches it; it is
// cleared after `Run` returns, before the server on the stack is destroyed.
SimulatorServer* g_server = nullptr;

void OnSignal(int) {
    if (g_server) g_server->Stop();
}

int Serve(int argc, char** argv) {
    ArgumentParser args(ProgramOptions::Simulator());
    const auto Usage = [&args](const std::string& error) { return args.UsageError(error); };
    std::string error;
    if (!args.Parse(argc, argv, 1, error)) return Usage(error);
    // When the parser has already answered the request itself, the program ends with status 0 and
    // starts no server.
    if (args.Answered()) return 0;
    if (!args.Positional().empty()) return Usage("unexpected argument " + args.Positional().front());
    const std::string listen = args.Value("--listen");
    // The address must begin with "unix:" and name a non-empty path: "unix:" alone (5 characters)
    // is refused, and "unix:/tmp/s" gives the path "/tmp/s" at the server's construction.
    if (listen.rfind("unix:", 0) != 0 || listen.size() <= 5) return Usage("--listen unix:PATH is required");

    SimulatedAnalyzer::Options options;
    // Each option overrides its default in `Options` only when given; a parse failure is reported
    // with the option's name in front of the parser's message.
    if (args.Has("--battery") && !BatteryModel::Parse(args.Value("--battery"), options.battery, error))
        return Usage("--battery: " + error);
    if (args.Has("--faults") && !FaultPlan::Parse(args.Value("--faults"), options.faults, error))
        return Usage("--faults: " + error);
    options.speed = args.Number("--speed", options.speed);
    if (args.Has("--legacy")) options.calibration = SimCalibration::Legacy();
    if (args.Has("--no-probe")) options.probeConnected = false;
    options.product = args.Value("--product", options.product);
    options.secondId = args.Value("--second-id", options.secondId);

    SteadyClock clock;
    SimulatedAnalyzer analyzer(clock, options);
    SimulatorServer server(analyzer, listen.substr(5));
    // The socket is bound before any handler is installed, so a failure ends with status 1 while
    // no handler can reach the server.
    if (!server.Listen(error)) {
        std::cerr << "dravik-sim: " << error << "\n";
        return 1;
    }
    g_server = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // With SIGPIPE ignored, writing to a client that has gone away returns an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::cout << "dravik-sim: listening on " << listen << std::endl;
    server.Run();
    g_server = nullptr;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    StandardOutput::Install();
    return StandardOutput::Finish("dravik-sim", Serve(argc, argv));
}
