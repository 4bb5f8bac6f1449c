#pragma once

// dravik-cli samples FILE.bt1... -o OUT.csv: every sample of the files'
// tests in one tidy CSV for other tools.
class SamplesCommand {
public:
    static int Run(int argc, char** argv);
};
