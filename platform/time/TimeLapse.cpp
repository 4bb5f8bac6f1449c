/*
 * Tick n falls due at the host's start time plus n × kTickMs / speed host milliseconds, rounded
 * up. TicksDue counts those reached but not yet advanced, and Advance moves the virtual clock one
 * tick.
 */
#include "platform/time/TimeLapse.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "control/Sampler.h"

TimeLapse::TimeLapse(Clock& host, double speed)
    : m_host(host),
      m_dSpeed(speed),
      m_nHostStartMs(host.ElapsedMs()),
      m_clock(host.ElapsedMs(), host.WallSeconds()) {}

std::int64_t TimeLapse::HostMsOfTick(std::int64_t tick) const {
    return m_nHostStartMs + static_cast<std::int64_t>(std::ceil(tick * Sampler::kTickMs / m_dSpeed));
}

int TimeLapse::TicksDue(int limit) {
    const double hostMs = static_cast<double>(m_host.ElapsedMs() - m_nHostStartMs);
    const auto due = static_cast<std::int64_t>(std::floor(hostMs * m_dSpeed / Sampler::kTickMs)) - m_nTicks;
    // Clamped at 0 when more ticks were advanced than are due, and at limit so that one call never
    // hands back more than the caller asked for.
    return static_cast<int>(std::clamp<std::int64_t>(due, 0, limit));
}

void TimeLapse::Advance() {
    m_clock.Advance(Sampler::kTickMs);
    ++m_nTicks;
}

int TimeLapse::IntervalMs() const {
    return std::max(1, static_cast<int>(std::lround(Sampler::kTickMs / m_dSpeed)));
}

void TimeLapse::WaitForNextTick() {
    const std::int64_t wait = HostMsOfTick(m_nTicks + 1) - m_host.ElapsedMs();
    if (wait > 0) m_host.SleepMs(static_cast<std::uint32_t>(wait));
}
