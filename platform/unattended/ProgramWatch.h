#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

// The guardian's side of its link to the program. The program sends lines:
// "recording PATH", "analyzer SERIAL URI" (a test on another analyzer),
// "stopped SECONDS" (a stop whose 0 A the analyzer has not confirmed),
// "alive" (each second or so, from the program's main thread) and "disarm".
// Silence for the watchdog time, on the monotonic clock that stands still
// while the machine sleeps, is a program that stopped answering.
class ProgramWatch {
public:
    // AnalyzerChanged: an "analyzer" line came; watching goes on.
    enum class Outcome { Disarmed, Gone, Hung, AnalyzerChanged };

    ProgramWatch(int link, int watchdogSeconds) : m_nLink(link), m_nWatchdogMs(watchdogSeconds * 1000LL) {}

    // Reads the link until the program disarms, goes, falls silent or names
    // another analyzer.
    Outcome Watch();
    // Ends the program at the other end of the link (SIGKILL) and waits a
    // few seconds for the link to close; false when it did not.
    bool EndProgram();

    // What the program said last.
    std::string recording;
    std::string deviceUri;
    std::int32_t deviceSerial = 0;
    std::int64_t stoppedSeconds = 0;  // 0: a test runs

    // How long the watchdog waits at least and at most, in seconds.
    static constexpr int kFewestWatchdogSeconds = 5;
    static constexpr int kMostWatchdogSeconds = 300;

private:
    // False at the end of the link.
    bool ReadLines();

    int m_nLink;
    std::int64_t m_nWatchdogMs;
    std::string m_pending;
    bool m_bDisarmed = false;
    bool m_bAnalyzerChanged = false;
    std::int64_t m_nSilentUntilMs = -1;
};
