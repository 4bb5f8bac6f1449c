#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "control/TestState.h"

class CDravikApp;
class TestRun;

// What dravik-cli run shows while a test runs, on standard error: on a
// terminal one line kept up to date, with --progress one JSON object a
// second, on a pipe nothing. Standard output is left to the contract.
class RunProgress {
public:
    enum class Mode { None, Line, Json };
    struct Reading {
        std::uint32_t elapsedSeconds = 0;
        double volts = 0;
        double amps = 0;
        double ampHours = 0;
        TestState state = TestState::Stopped;
    };
    // How a run ended: why the test stopped, and the file it was saved to
    // (none when the save failed).
    struct Ending {
        const char* reason;
        std::string file;
        bool saved;
    };

    // JSON when asked for, else a line on a terminal, else nothing.
    static Mode ChooseMode(bool jsonAsked, bool terminal);
    static bool IsTerminal(int fd);

    RunProgress(std::ostream& out, Mode mode) : m_out(out), m_mode(mode) {}

    // The readings of the test as the readout panel shows them.
    static Reading Of(CDravikApp& app, const TestRun* test);
    // Shows a reading when its elapsed second is a new one.
    void Update(const Reading& reading);
    // Shows the last reading whatever its second, with how the run ended
    // when known, and ends the line.
    void Finish(const Reading& reading, const Ending* ending = nullptr);
    // Takes the terminal line away, so that a message can take its place; the
    // next update draws it again below the message.
    void Clear();

    static std::string LineText(const Reading& reading);
    static std::string JsonText(const Reading& reading, const Ending* ending = nullptr);

private:
    void Show(const Reading& reading, const Ending* ending = nullptr);

    std::ostream& m_out;
    Mode m_mode;
    bool m_bShown = false;
    std::uint32_t m_dwLastSecond = 0;
    std::size_t m_nLineLength = 0;
};
