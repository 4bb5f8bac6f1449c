#pragma once

#include <string>

#include "sim/SimulatedAnalyzer.h"

// dravik [--simulate | --device URI] [--sim-battery TYPE,CELLS,AH] [--sim-speed N]
//        [FILE.bt1 | --print FILE.bt1]
// Parsed before the toolkit starts, so that --help, --version and a usage
// error need no display.
struct DravikCommandLine {
    std::string deviceUri = "usb";
    SimulatedAnalyzer::Options simulator;
    // --sim-speed: the program's own clock this many times as fast, with the
    // simulated analyzer only.
    double timeLapse = 1.0;
    std::string fileToOpen;
    std::string fileToPrint;
    // --help or --version was answered: the program ends with exit status 0.
    bool answered = false;

    // False after a usage error, which it has shown on standard error.
    bool Parse(int argc, char** argv);
    // One window per user; printing a file (the shell's print verb) opens
    // none, and works beside a window that is open.
    bool NeedsInstanceLock() const { return fileToPrint.empty(); }
};
