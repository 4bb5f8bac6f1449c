#pragma once

#include <cstdint>

// Every reading of time and every wait goes through a Clock, so that the
// sampler, the device link and the simulator also run on a virtual clock.
class Clock {
public:
    virtual ~Clock() = default;

    // Millisecond tick; wraps around after 2^32 ms like the system tick counter.
    virtual std::uint32_t TickMs() = 0;
    // Wall-clock seconds since 1970-01-01 00:00 UTC.
    virtual std::int64_t WallSeconds() = 0;
    virtual void SleepMs(std::uint32_t ms) = 0;
};
