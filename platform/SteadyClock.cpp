/*
 * Implements Clock with std::chrono's monotonic clock, the C wall clock and a thread sleep.
 */
#include "platform/SteadyClock.h"

#include <chrono>
#include <ctime>
#include <thread>

std::uint32_t SteadyClock::TickMs() {
    using namespace std::chrono;
    // The count is truncated to 32 bits, so the tick wraps about every 49.7 days.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t SteadyClock::WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void SteadyClock::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
