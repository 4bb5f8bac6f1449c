#pragma once

#include <cstdint>

// The battery's volts and the load's current at the end of a step of the
// current: the mean of the volts polled over the step's last half second
// (what the analyzer measured once the step had settled), and the measured
// current at its end.
class SettledReading {
public:
    static constexpr std::int64_t kMeanMs = 500;

    // The step began at `nowMs` and lasts `durationMs`.
    void Begin(std::int64_t nowMs, std::int64_t durationMs);
    // One poll's volts and the measured current; true once the step is over.
    bool Add(std::int64_t nowMs, double volts, double amps);
    bool Active() const { return m_bActive; }
    void Cancel() { m_bActive = false; }

    double Volts() const { return m_nCount > 0 ? m_dVoltSum / m_nCount : 0.0; }
    double Amps() const { return m_dAmps; }

private:
    bool m_bActive = false;
    std::int64_t m_nEndMs = 0;
    double m_dVoltSum = 0.0;
    int m_nCount = 0;
    double m_dAmps = 0.0;
};
