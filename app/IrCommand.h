#pragma once

// dravik-cli ir: the battery's internal resistance by the two-step DC
// method, as JSON on standard output.
class IrCommand {
public:
    static int Run(int argc, char** argv);
};
