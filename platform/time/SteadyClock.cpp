#include "platform/time/SteadyClock.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>
#else
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#ifdef _WIN32

// The tick count runs on while the machine sleeps; the unbiased interrupt
// time (in 100 ns) stands still then.
std::int64_t SteadyClock::ElapsedMs() { return static_cast<std::int64_t>(GetTickCount64()); }

std::int64_t SteadyClock::SuspendedMs() {
    ULONGLONG awake = 0;
    QueryUnbiasedInterruptTime(&awake);
    return std::max<std::int64_t>(0, ElapsedMs() - static_cast<std::int64_t>(awake / 10000));
}

#else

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

#endif

std::int64_t SteadyClock::WallSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void SteadyClock::SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
