#pragma once

// dravik-cli chart FILE.bt1... -o OUT.png [--size WxH]: the chart of the
// files' tests, loaded one after another as Overlay does, as the screen
// shows it (or its printed pages into a PDF); --x chooses what the
// horizontal axis counts.
class ChartCommand {
public:
    static int Run(int argc, char** argv);
};
