#pragma once

// dravik-cli info FILE.bt1: the tests of a test file as JSON.
class InfoCommand {
public:
    static int Run(int argc, char** argv);
};
