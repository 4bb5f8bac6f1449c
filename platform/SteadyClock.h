#pragma once

#include "device/Clock.h"

// The host's clocks: a monotonic millisecond tick and the wall clock.
class SteadyClock : public Clock {
public:
    std::uint32_t TickMs() override;
    std::int64_t WallSeconds() override;
    void SleepMs(std::uint32_t ms) override;
};
