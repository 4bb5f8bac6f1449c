#pragma once

// dravik-cli list: the analyzers on USB as JSON, each with the bus/port path
// that "usb:PATH" selects it by.
class ListCommand {
public:
    static int Run(int argc, char** argv);
};
