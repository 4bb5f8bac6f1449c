/*
 * Averages the volts polled in the final 500 ms of a timed step and keeps the last current seen;
 * Add reports once when the step ends.
 */
#include "control/SettledReading.h"

void SettledReading::Begin(std::int64_t nowMs, std::int64_t durationMs) {
    m_bActive = true;
    m_nEndMs = nowMs + durationMs;
    m_dVoltSum = 0.0;
    m_nCount = 0;
    m_dAmps = 0.0;
}

bool SettledReading::Add(std::int64_t nowMs, double volts, double amps) {
    if (!m_bActive) return false;
    // For example, after Begin(0, 10000), only polls at 9500 ms or later are counted.
    if (nowMs >= m_nEndMs - kMeanMs) {
        m_dVoltSum += volts;
        ++m_nCount;
        m_dAmps = amps;
    }
    // The poll that reaches the end is still counted, and then the reading goes inactive.
    if (nowMs < m_nEndMs) return false;
    m_bActive = false;
    return true;
}
