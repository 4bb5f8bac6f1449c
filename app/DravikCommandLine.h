#pragma once

#include <string>

#include "sim/SimulatedAnalyzer.h"

// dravik [--simulate | --device URI] [--sim-battery TYPE,CELLS,AH] [--sim-speed N]
//        [FILE.bt1 | --print FILE.bt1]
struct DravikCommandLine {
    std::string deviceUri = "usb";
    SimulatedAnalyzer::Options simulator;
    std::string fileToOpen;
    std::string fileToPrint;

    // False with `error` set on a usage error.
    bool Parse(int argc, char** argv, std::string& error);
};
