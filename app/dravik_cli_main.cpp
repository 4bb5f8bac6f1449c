#include <cstring>
#include <iostream>

#include "app/MonitorCommand.h"
#include "app/ProbeCommand.h"

namespace {

void Usage() {
    std::cerr << "usage: dravik-cli COMMAND [OPTIONS]\n"
                 "  probe [--device URI]               open the analyzer and report what it says\n"
                 "  monitor [--device URI] [--seconds N]  live readings, one line per second\n"
                 "device URIs: usb (default), sim, unix:PATH\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage();
        return 2;
    }
    const std::string command = argv[1];
    if (command == "probe") return ProbeCommand::Run(argc, argv);
    if (command == "monitor") return MonitorCommand::Run(argc, argv);
    if (command == "--help" || command == "-h" || command == "help") {
        Usage();
        return 0;
    }
    std::cerr << "dravik-cli: unknown command \"" << command << "\"\n";
    Usage();
    return 2;
}
