#pragma once

#include <string>
#include <vector>

#include "app/CommandSpec.h"

// The command lines of the programs, in one place: what each parses, what
// its --help lists and what the shell completion offers.
class ProgramOptions {
public:
    static const CommandSpec& Window();     // dravik
    static const CommandSpec& Simulator();  // dravik-sim
    static const CommandSpec& Guardian();   // dravik-guard
    // The commands of dravik-cli, in the order its --help lists them.
    static const std::vector<CommandSpec>& CliCommands();
    // One of them by its name ("run"); null when there is none.
    static const CommandSpec* CliCommand(const std::string& name);
    // dravik-cli --help: its commands, one line each.
    static std::string CliHelpText();
    // The command's name within dravik-cli: "run" of "dravik-cli run".
    static std::string CommandName(const CommandSpec& command);
};
