#pragma once

#include <cstdint>
#include <string>

#include "platform/time/VirtualClock.h"

// The program's own clock N times as fast as the host's, for demonstrations
// on the simulated analyzer: every tick is 100 ms of the program's time (its
// elapsed test time, the simulated battery's time), and the ticks come N
// times as often. The wall clock is the host's: tests, recordings and labels
// are stamped with the real time. A real analyzer is never sped up.
class TimeLapse {
public:
    // The largest factor --sim-speed takes.
    static constexpr double kMaxSpeed = 1e6;

    TimeLapse(Clock& host, double speed);

    // The clock the program and the simulated analyzer run on.
    Clock& ProgramClock() { return m_program; }
    // Ticks due by now on the host's clock, at most `limit`.
    int TicksDue(int limit);
    // One tick's worth of the program's time.
    void Advance();
    // How often, in host milliseconds, to look for ticks that are due.
    int IntervalMs() const;
    // Sleeps on the host's clock until the next tick is due.
    void WaitForNextTick();

private:
    // Elapsed time from the ticks, wall-clock time from the host.
    class LapseClock : public Clock {
    public:
        LapseClock(VirtualClock& elapsed, Clock& host) : m_elapsed(elapsed), m_host(host) {}
        std::int64_t ElapsedMs() override { return m_elapsed.ElapsedMs(); }
        std::int64_t SuspendedMs() override { return m_elapsed.SuspendedMs(); }
        std::int64_t WallSeconds() override { return m_host.WallSeconds(); }
        void SleepMs(std::uint32_t ms) override { m_elapsed.SleepMs(ms); }

    private:
        VirtualClock& m_elapsed;
        Clock& m_host;
    };

    std::int64_t HostMsOfTick(std::int64_t tick) const;

    Clock& m_host;
    double m_dSpeed;
    std::int64_t m_nHostStartMs;
    std::int64_t m_nTicks = 0;
    VirtualClock m_clock;
    LapseClock m_program{m_clock, m_host};
};
