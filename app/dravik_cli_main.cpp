#include <clocale>
#include <cstring>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ChartCommand.h"
#include "app/ExportCommand.h"
#include "app/InfoCommand.h"
#include "app/LabelsCommand.h"
#include "app/ListCommand.h"
#include "app/MonitorCommand.h"
#include "app/ProbeCommand.h"
#include "app/RecoverCommand.h"
#include "app/RunCommand.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: dravik-cli COMMAND [OPTIONS]\n"
           "  probe [--device URI]               open the analyzer and report what it says\n"
           "  list                               the analyzers on USB, with their bus/port paths\n"
           "  monitor [--device URI] [--seconds N]  live readings, one line per second\n"
           "  info FILE.bt1                      the tests of a test file as JSON\n"
           "  export FILE.bt1... -o OUT.csv|OUT.txt  CSV blocks of every test, or the text report\n"
           "  chart FILE.bt1... -o OUT.png [--size WxH]  the chart as the screen shows it\n"
           "  chart FILE.bt1... -o OUT.pdf [--mono]      the chart's printed pages\n"
           "      either with [--x ah|time|wh]: what the horizontal axis counts\n"
           "  labels FILE.bt1... -o OUT.pdf      label sheets, one label per test\n"
           "  run (--simulate | --device URI) --name N --type TYPE --cells C --capacity AH\n"
           "      --amps A --cutoff V [--yes] [--virtual-time | --sim-speed N] [--progress]\n"
           "      [--sim-battery TYPE,CELLS,AH] -o OUT.bt1\n"
           "                                     a whole test, saved when it stops\n"
           "  recover [ID -o OUT.bt1]            the recordings of interrupted tests, or one as a file\n"
           "device URIs: usb (default: the first analyzer), usb:PATH (the one at a bus/port path\n"
           "             such as 1-4.2, as list shows it), sim, unix:PATH\n"
           "dravik-cli COMMAND --help shows the command's usage; --version the program's version.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // Dates and times in the user's locale; numbers always with a period.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        Usage(std::cerr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "probe") return ProbeCommand::Run(argc, argv);
    if (command == "list") return ListCommand::Run(argc, argv);
    if (command == "monitor") return MonitorCommand::Run(argc, argv);
    if (command == "info") return InfoCommand::Run(argc, argv);
    if (command == "export") return ExportCommand::Run(argc, argv);
    if (command == "run") return RunCommand::Run(argc, argv);
    if (command == "chart") return ChartCommand::Run(argc, argv);
    if (command == "labels") return LabelsCommand::Run(argc, argv);
    if (command == "recover") return RecoverCommand::Run(argc, argv);
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(std::cout);
        return 0;
    }
    if (command == "--version") {
        std::cout << ArgumentParser::VersionText("dravik-cli");
        return 0;
    }
    std::cerr << "dravik-cli: unknown command \"" << command << "\"\n";
    Usage(std::cerr);
    return 2;
}
