#pragma once

// dravik-cli recover [ID -o OUT.bt1]: the recordings of interrupted tests,
// listed as JSON, or one of them written as a test file.
class RecoverCommand {
public:
    static int Run(int argc, char** argv);
};
