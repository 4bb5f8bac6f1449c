#pragma once

#include <cstdint>

// Every reading of time and every wait goes through a Clock, so that the
// sampler, the device link and the simulator also run on a virtual clock.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start, 64-bit, counting the time the
    // machine was suspended: a load may have kept drawing current meanwhile.
    virtual std::int64_t ElapsedMs() = 0;
    // Of ElapsedMs, how much the machine has spent suspended so far.
    virtual std::int64_t SuspendedMs() = 0;
    // Wall-clock seconds since 1970-01-01 00:00 UTC; it may step either way
    // and only stamps things.
    virtual std::int64_t WallSeconds() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;

    // The elapsed milliseconds as a 32-bit tick that wraps after 2^32 ms,
    // like the system tick counter.
    std::uint32_t TickMs() { return static_cast<std::uint32_t>(ElapsedMs()); }
};
