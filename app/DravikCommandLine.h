#pragma once

#include <string>

#include "sim/SimulatedAnalyzer.h"

// dravik [--simulate | --device URI] [--sim-battery TYPE,CELLS,AH] [--sim-speed N]
//        [FILE.bt1 | --print FILE.bt1]
struct DravikCommandLine {
    std::string deviceUri = "usb";
    SimulatedAnalyzer::Options simulator;
    // --sim-speed: the program's own clock this many times as fast, with the
    // simulated analyzer only.
    double timeLapse = 1.0;
    std::string fileToOpen;
    std::string fileToPrint;

    static constexpr const char* kUsage =
        "usage: dravik [--simulate | --device URI] [--sim-battery TYPE,CELLS,AH] [--sim-speed N]\n"
        "              [FILE.bt1 | --print FILE.bt1]\n"
        "device URIs: usb (default: the first analyzer), usb:PATH (the one at a bus/port path,\n"
        "as dravik-cli list shows it), sim, unix:PATH\n";

    // False with `error` set on a usage error.
    bool Parse(int argc, char** argv, std::string& error);
    // --help or --version, before anything else starts: true when it printed
    // the answer, and the program ends with exit status 0.
    static bool Answered(int argc, char** argv);
};
