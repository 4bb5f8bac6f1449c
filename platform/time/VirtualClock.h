#pragma once

#include <atomic>

#include "device/Clock.h"

// A clock that moves only when told to: Advance, or a SleepMs that returns at
// once with the time moved on. Elapsed time and wall clock move together,
// unless a test steps the wall clock or suspends the machine. Read from any
// thread (the analyzer's transfers look at it while the tick moves it).
class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::int64_t startMs = 0, std::int64_t startWall = 1700000000)
        : m_nElapsedMs(startMs), m_nWallMs(startWall * 1000) {}

    std::int64_t ElapsedMs() override { return m_nElapsedMs; }
    std::int64_t SuspendedMs() override { return m_nSuspendedMs; }
    std::int64_t WallSeconds() override { return m_nWallMs / 1000; }
    void SleepMs(std::uint32_t ms) override { Advance(ms); }

    void Advance(std::int64_t ms) {
        m_nElapsedMs += ms;
        m_nWallMs += ms;
    }
    // The wall clock set forward or back, as a time server or a user does.
    void StepWall(std::int64_t seconds) { m_nWallMs += seconds * 1000; }
    // The machine asleep for `ms`: time passes, but nothing runs.
    void Suspend(std::int64_t ms) {
        Advance(ms);
        m_nSuspendedMs += ms;
    }

private:
    std::atomic<std::int64_t> m_nElapsedMs;
    std::atomic<std::int64_t> m_nWallMs;
    std::atomic<std::int64_t> m_nSuspendedMs{0};
};
