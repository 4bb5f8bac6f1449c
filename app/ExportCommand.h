#pragma once

// dravik-cli export FILE.bt1... -o OUT.csv|OUT.txt: what the Export command
// writes, for the tests of the files loaded one after another.
class ExportCommand {
public:
    static int Run(int argc, char** argv);
};
