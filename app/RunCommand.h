#pragma once

// dravik-cli run: a whole test through the same control code as the window,
// saved to -o when it stops.
class RunCommand {
public:
    static int Run(int argc, char** argv);
};
