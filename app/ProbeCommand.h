#pragma once

// dravik-cli probe [--device URI]: opens the analyzer as the program does and
// prints what it says about itself and one fresh reading, as one JSON object.
class ProbeCommand {
public:
    static int Run(int argc, char** argv);
};
