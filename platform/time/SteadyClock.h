#pragma once

#include "device/Clock.h"

// The host's clocks: the boot-time clock (monotonic, and running on while the
// machine sleeps) and the wall clock.
class SteadyClock : public Clock {
public:
    std::int64_t ElapsedMs() override;
    std::int64_t SuspendedMs() override;
    std::int64_t WallSeconds() override;
    void SleepMs(std::uint32_t ms) override;
};
