#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "control/SettledReading.h"

class CDravikApp;

// The two-step DC internal resistance of the battery on the analyzer: a low
// current for 10 s, then the high current for 1 s, R = (V_low - V_high) /
// (I_high - I_low) from the measured currents; then 0 A, and the measurement
// is over once the analyzer has confirmed it. It follows the analyzer's
// answers and the sampling tick, so that nothing waits for the analyzer,
// with the guardian armed while the current is on.
class ResistanceMeter {
public:
    static constexpr std::int64_t kLowMs = 10000;
    static constexpr std::int64_t kHighMs = 1000;
    // The low current, unless one is given: a quarter of the high one.
    static constexpr double kDefaultLowFraction = 0.25;
    // How long 0 A may stay unconfirmed before the measurement counts as
    // failed (the 0 A still goes again every second, the guardian armed).
    static constexpr std::int64_t kConfirmOffMs = 5000;

    // Starting: the fan is on, and the poll that reads its bit on its way.
    enum class State { Idle, Starting, Low, High, SwitchingOff, Done, Failed };

    struct Result {
        double lowAmps = 0;
        double highAmps = 0;
        double lowVolts = 0;
        double highVolts = 0;
        std::optional<double> ohms;  // none when the current did not rise
    };

    explicit ResistanceMeter(CDravikApp& app) : m_app(app) {}

    // The start checks, from the readings at hand; false, with `why`, when
    // they refuse and nothing was switched on. Then the fan, and once the
    // analyzer shows it running, the low current.
    bool Start(double lowAmps, double highAmps, std::string& why);
    // Each tick, after the poll.
    void OnTick();
    // Ends a measurement early (a stop, an end signal, the dialog closed, a
    // lost analyzer): 0 A now. False when none was under way.
    bool Cancel(const std::string& why);

    State GetState() const { return m_state; }
    // From the start until 0 A is confirmed (or the wait for it has failed).
    bool Busy() const {
        return m_state == State::Starting || m_state == State::Low || m_state == State::High ||
               m_state == State::SwitchingOff;
    }
    // The load may carry the measurement's current.
    bool CurrentOn() const { return m_state == State::Low || m_state == State::High; }
    // What was measured; complete once the state is Done.
    const Result& GetResult() const { return m_result; }
    // Why a measurement failed.
    const std::string& Failure() const { return m_strFailure; }
    // Milliseconds since the start, for a progress display.
    std::int64_t ElapsedMs() const;

    static double DefaultLowAmps(double highAmps) { return highAmps * kDefaultLowFraction; }
    // R = dV / dI of a step from (volts1, amps1) to (volts2, amps2); none
    // when the current did not rise by a measurable amount, or the voltage
    // did not fall.
    static std::optional<double> Ohms(double volts1, double amps1, double volts2, double amps2);

private:
    std::string CheckStart(double lowAmps, double highAmps) const;
    // The fan's poll is back: the guardian, then the low current.
    void FanChecked();
    // The step's current, and the reading of its end.
    void Step(State step, double amps, std::int64_t durationMs);
    void SwitchOff();
    void Fail(const std::string& why);
    void Finish();

    CDravikApp& m_app;
    State m_state = State::Idle;
    // Tells the analyzer's answers to this measurement from those to an
    // earlier one.
    std::uint64_t m_nRun = 0;
    SettledReading m_reading;
    Result m_result;
    std::string m_strFailure;
    double m_dLowAmps = 0;
    double m_dHighAmps = 0;
    std::int64_t m_nStartMs = 0;
    std::int64_t m_nOffMs = 0;
    bool m_bOffAnswered = false;  // the analyzer has answered the 0 A
};
