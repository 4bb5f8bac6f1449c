/*
 * Each call moves the due time one interval on and sleeps until it; past it there is no sleep, and
 * more than an interval late it restarts from now.
 */
#include "platform/time/TickPacer.h"

#include "device/Clock.h"

TickPacer::TickPacer(Clock& clock, std::int64_t intervalMs)
    : m_clock(clock), m_nIntervalMs(intervalMs), m_nNextMs(clock.ElapsedMs()) {}

void TickPacer::WaitForNext() {
    m_nNextMs += m_nIntervalMs;
    const std::int64_t now = m_clock.ElapsedMs();
    if (m_nNextMs - now > 0) m_clock.SleepMs(static_cast<std::uint32_t>(m_nNextMs - now));
    else if (now - m_nNextMs > m_nIntervalMs) m_nNextMs = now;
}
