// dravik-completion PROGRAM: prints the bash completion of a program, made
// at build time from its option tables. Not installed: its output is.
#include <iostream>

#include "app/BashCompletion.h"
#include "app/StandardOutput.h"

int main(int argc, char** argv) {
    StandardOutput::Install();
    const std::string script = argc == 2 ? BashCompletion::Script(argv[1]) : std::string();
    if (script.empty()) {
        std::cerr << "usage: dravik-completion dravik|dravik-cli|dravik-sim\n";
        return 2;
    }
    std::cout << script;
    return StandardOutput::Finish("dravik-completion", 0);
}
