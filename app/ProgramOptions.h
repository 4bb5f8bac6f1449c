#pragma once

#include <string>
#include <vector>

#include "app/CommandTable.h"

// The command lines of the programs, in one place: what each parses, what
// its --help lists and what the shell completion offers.
class ProgramOptions {
public:
    static const CommandTable& Window();     // dravik
    static const CommandTable& Simulator();  // dravik-sim
    static const CommandTable& Guardian();   // dravik-guard
    // The commands of dravik-cli, in the order its --help lists them.
    static const std::vector<CommandTable>& CliCommands();
    // One of them by its name ("run"); null when there is none.
    static const CommandTable* CliCommand(const std::string& name);
    // dravik-cli --help: its commands, one line each.
    static std::string CliHelpText();
    // The command's name within dravik-cli: "run" of "dravik-cli run".
    static std::string CommandName(const CommandTable& command);
};
