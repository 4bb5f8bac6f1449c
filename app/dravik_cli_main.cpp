/*
 * Entry point of dravik-cli. It sets the locale, installs the checked standard output, and hands
 * argv[1] to the matching command's Run. Each Run receives the full argc and argv. Dispatch's
 * status passes through StandardOutput::Finish, so a failed write to standard output turns any
 * status into 1.
 */
#include <clocale>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ChartCommand.h"
#include "app/ExportCommand.h"
#include "app/InfoCommand.h"
#include "app/IrCommand.h"
#include "app/LabelsCommand.h"
#include "app/ListCommand.h"
#include "app/MonitorCommand.h"
#include "app/ProbeCommand.h"
#include "app/ProgramOptions.h"
#include "app/RecoverCommand.h"
#include "app/RunCommand.h"
#include "app/SamplesCommand.h"
#include "app/StandardOutput.h"
#include "app/SummaryCommand.h"

namespace {

int Dispatch(int argc, char** argv) {
    // With no command, help goes to standard error with status 2, as for an unknown command. Help
    // that was asked for goes to standard output with 0.
    if (argc < 2) {
        std::cerr << ProgramOptions::CliHelpText();
        return 2;
    }
    // Commands match exactly. The summary and samples commands parse their own options from index
    // 2.
    const std::string command = argv[1];
    if (command == "probe") return ProbeCommand::Run(argc, argv);
    if (command == "list") return ListCommand::Run(argc, argv);
    if (command == "monitor") return MonitorCommand::Run(argc, argv);
    if (command == "info") return InfoCommand::Run(argc, argv);
    if (command == "summary") return SummaryCommand::Run(argc, argv);
    if (command == "samples") return SamplesCommand::Run(argc, argv);
    if (command == "export") return ExportCommand::Run(argc, argv);
    if (command == "run") return RunCommand::Run(argc, argv);
    if (command == "ir") return IrCommand::Run(argc, argv);
    if (command == "chart") return ChartCommand::Run(argc, argv);
    if (command == "labels") return LabelsCommand::Run(argc, argv);
    if (command == "recover") return RecoverCommand::Run(argc, argv);
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << ProgramOptions::CliHelpText();
        return 0;
    }
    if (command == "--version") {
        std::cout << ArgumentParser::VersionText("dravik-cli");
        return 0;
    }
    std::cerr << "dravik-cli: unknown command \"" << command << "\"\n" << ProgramOptions::CliHelpText();
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Dates and times in the user's locale; numbers always with a period.
    std::setlocale(LC_ALL, "");
    // The order matters: LC_ALL first takes every category from the environment, then numbers
    // alone are put back to "C".
    std::setlocale(LC_NUMERIC, "C");
    // Installed before Dispatch, so every command's std::cout output passes through the checked
    // buffer.
    StandardOutput::Install();
    // Dispatch runs first, as the argument; Finish then flushes the buffer and checks for a write
    // error.
    return StandardOutput::Finish("dravik-cli", Dispatch(argc, argv));
}
