#pragma once

#include "device/Clock.h"

// A clock that moves only when told to: Advance, or a SleepMs that returns at
// once with the time moved on. Tick and wall clock move together.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::uint32_t startTick = 0, std::int64_t startWall = 1700000000)
        : m_dwTick(startTick), m_nWallMs(startWall * 1000) {}

    std::uint32_t TickMs() override { return m_dwTick; }
    std::int64_t WallSeconds() override { return m_nWallMs / 1000; }
    void SleepMs(std::uint32_t ms) override { Advance(ms); }

    void Advance(std::uint32_t ms) {
        m_dwTick += ms;
        m_nWallMs += ms;
    }

private:
    std::uint32_t m_dwTick;
    std::int64_t m_nWallMs;
};
