#pragma once

// dravik-cli labels FILE.bt1... -o OUT.pdf: the label sheets of the files'
// tests, in the order the files are given.
class LabelsCommand {
public:
    static int Run(int argc, char** argv);
};
