#pragma once

#include <cstdint>

class Clock;

// Paces a loop's ticks on a clock: each waits until it is due. A loop that
// has fallen far behind (the machine slept) goes on from now, rather than
// running the missed ticks back to back with the analyzer.
class TickPacer {
public:
    TickPacer(Clock& clock, std::int64_t intervalMs);

    void WaitForNext();

private:
    Clock& m_clock;
    std::int64_t m_nIntervalMs;
    std::int64_t m_nNextMs;
};
