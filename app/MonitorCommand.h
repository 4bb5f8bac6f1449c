#pragma once

// dravik-cli monitor [--device URI] [--seconds N]: live readings, polled ten
// times a second with the idle auto-range rule, one line per second.
class MonitorCommand {
public:
    static int Run(int argc, char** argv);
};
