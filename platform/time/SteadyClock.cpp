#include "platform/time/SteadyClock.h"

#include <time.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace {

std::int64_t Milliseconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

std::int64_t SteadyClock::ElapsedMs() { return Milliseconds(CLOCK_BOOTTIME); }

// The monotonic clock stands still while the machine is suspended; the
// boot-time clock does not.
std::int64_t SteadyClock::SuspendedMs() { return Milliseconds(CLOCK_BOOTTIME) - Milliseconds(CLOCK_MONOTONIC); }

std::int64_t SteadyClock::WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void SteadyClock::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
