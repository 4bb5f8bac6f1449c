#include "control/ResistanceMeter.h"

#include <cmath>

#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "control/Sampler.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"
#include "device/Clock.h"

namespace {

// About one count of the analyzer's current reading: a smaller step is noise.
constexpr double kLeastStepAmps = 0.05;

bool Finite(double value) { return std::isfinite(value) && std::isfinite(static_cast<float>(value)); }

}  // namespace

std::optional<double> ResistanceMeter::Ohms(double volts1, double amps1, double volts2, double amps2) {
    const double step = amps2 - amps1;
    if (!(step >= kLeastStepAmps)) return std::nullopt;
    const double ohms = (volts1 - volts2) / step;
    // A voltage that rose under the higher current (a charger on the
    // battery, say) shows no resistance, nor one that did not fall by a
    // count of the analyzer's reading: that resistance is below what these
    // currents resolve, not 0.
    if (!std::isfinite(ohms) || !(ohms > 0)) return std::nullopt;
    return ohms;
}

std::string ResistanceMeter::CheckStart(double lowAmps, double highAmps) const {
    const CDravikApp& a = m_app;
    if (Busy()) return AppMessages::kMeasureBusy;
    if (a.GetTestState() != TestState::Stopped || a.IsStarting()) return AppMessages::kMeasureDuringTest;
    if (!a.m_pDevice) return AppMessages::kMeasureNoAnalyzer;
    if (!Finite(lowAmps) || !Finite(highAmps) || !(lowAmps >= 0) || !(highAmps > lowAmps))
        return AppMessages::kMeasureBadCurrents;
    const double v = a.m_dVoltage;
    if (!(v >= 0.1)) return AppMessages::kMeasureNoBattery;
    if (!(v <= a.m_fMaxVoltage))
        return FillPlaceholders(AppMessages::kMeasureOverVoltage, Format("%.2f", v), Format("%.0f", a.m_fMaxVoltage));
    if (highAmps > a.m_fMaxAmps || v * highAmps > a.m_fMaxPower)
        return FillPlaceholders(AppMessages::kMeasureOverRating, Format("%.0f", a.m_fMaxAmps),
                                Format("%.0f", a.m_fMaxPower));
    // Without the DA current mode the drive cannot set currents below the minimum.
    const auto settable = [&a](double amps) { return amps == 0 || amps >= a.m_fMinAmps; };
    if (!a.m_lastReading.daCurrentMode && (!settable(lowAmps) || !settable(highAmps)))
        return FillPlaceholders(AppMessages::kMeasureBelowMinimum, Format("%.2f", a.m_fMinAmps));
    if (!(a.m_fMaxInternalTemp > a.m_dInternalTempC)) return AppMessages::kMeasureTooHot;
    return {};
}

bool ResistanceMeter::Start(double lowAmps, double highAmps, std::string& why) {
    CDravikApp& a = m_app;
    why = CheckStart(lowAmps, highAmps);
    if (!why.empty()) return false;
    m_result = Result{};
    m_strFailure.clear();
    m_dLowAmps = lowAmps;
    m_dHighAmps = highAmps;
    m_nStartMs = a.GetClock().ElapsedMs();
    m_state = State::Starting;
    const std::uint64_t run = ++m_nRun;
    // The fan on, then a poll that reads its bit, as a test starts.
    a.m_nFanOffMs = 0;
    a.SetFan(true);
    a.PollAnalyzer([this, run](const std::optional<DeviceReading>& reading) {
        if (run != m_nRun || m_state != State::Starting) return;
        if (Sampler* sampler = m_app.GetSampler()) sampler->TakeReading(reading);
        FanChecked();
    });
    return true;
}

void ResistanceMeter::FanChecked() {
    CDravikApp& a = m_app;
    if (!a.m_bFanRunning) {
        m_strFailure = AppMessages::k132;
        a.m_nFanOffMs = a.GetClock().ElapsedMs() + std::int64_t{a.m_nFanRunOn} * 1000;
        return Finish();
    }
    // The guardian is armed before the load is switched on; a measurement
    // without one is said once its current is on, as a test's is.
    std::string why, unguarded;
    if (!a.ArmGuardian("", why)) unguarded = FillPlaceholders(AppMessages::kMeasureNoGuardian, why);
    // Both readings on one voltage range.
    a.m_bAutoRange = false;
    a.SetRunningLed(true);
    Step(State::Low, m_dLowAmps, kLowMs);
    if (!unguarded.empty()) a.GetPrompter().Message(unguarded, Prompter::Icon::Exclamation);
}

void ResistanceMeter::Step(State step, double amps, std::int64_t durationMs) {
    m_state = step;
    m_reading.Begin(m_app.GetClock().ElapsedMs(), durationMs);
    m_app.SetTestCurrent(amps, [this, run = m_nRun, step](bool confirmed) {
        if (!confirmed && run == m_nRun && m_state == step) Fail(AppMessages::kMeasureNotTaken);
    });
}

void ResistanceMeter::OnTick() {
    CDravikApp& a = m_app;
    const std::int64_t now = a.GetClock().ElapsedMs();
    switch (m_state) {
        case State::Low:
            if (!m_reading.Add(now, a.m_dRawVoltage, a.m_dCurrent)) return;
            m_result.lowVolts = m_reading.Volts();
            m_result.lowAmps = m_reading.Amps();
            return Step(State::High, m_dHighAmps, kHighMs);
        case State::High:
            if (!m_reading.Add(now, a.m_dRawVoltage, a.m_dCurrent)) return;
            m_result.highVolts = m_reading.Volts();
            m_result.highAmps = m_reading.Amps();
            m_result.ohms = Ohms(m_result.lowVolts, m_result.lowAmps, m_result.highVolts, m_result.highAmps);
            if (!m_result.ohms)
                m_strFailure = m_result.highAmps - m_result.lowAmps >= kLeastStepAmps ? AppMessages::kMeasureNoFall
                                                                                      : AppMessages::kMeasureNoStep;
            return SwitchOff();
        case State::SwitchingOff:
            // An unconfirmed 0 A goes again every second (ConfirmLoadOff)
            // while the guardian stays armed; confirmed, it is over.
            if (m_bOffAnswered && !a.LoadOffUnconfirmed()) return Finish();
            if (now - m_nOffMs < kConfirmOffMs) return;
            if (m_strFailure.empty()) m_strFailure = AppMessages::kMeasureOffUnconfirmed;
            return Finish();
        default: return;
    }
}

bool ResistanceMeter::Cancel(const std::string& why) {
    CDravikApp& a = m_app;
    switch (m_state) {
        case State::Starting:
            // Nothing is on but the fan, which runs on as after a test.
            m_strFailure = why;
            a.m_nFanOffMs = a.GetClock().ElapsedMs() + std::int64_t{a.m_nFanRunOn} * 1000;
            Finish();
            return true;
        case State::Low:
        case State::High: Fail(why); return true;
        default: return false;
    }
}

void ResistanceMeter::Fail(const std::string& why) {
    m_strFailure = why;
    SwitchOff();
}

void ResistanceMeter::SwitchOff() {
    CDravikApp& a = m_app;
    m_reading.Cancel();
    m_state = State::SwitchingOff;
    m_bOffAnswered = false;
    m_nOffMs = a.GetClock().ElapsedMs();
    a.m_bAutoRange = true;
    a.m_nFanOffMs = m_nOffMs + std::int64_t{a.m_nFanRunOn} * 1000;
    a.SwitchLoadOff(true, a.GetClock().WallSeconds(), [this, run = m_nRun](bool confirmed) {
        if (run != m_nRun || m_state != State::SwitchingOff) return;
        m_bOffAnswered = true;
        if (confirmed) Finish();
    });
    // A lost analyzer has had its last 0 A already; the guardian, told of
    // the stop, watches until one answers again.
    if (!a.m_pDevice && m_state == State::SwitchingOff) Finish();
}

void ResistanceMeter::Finish() { m_state = m_strFailure.empty() ? State::Done : State::Failed; }

std::int64_t ResistanceMeter::ElapsedMs() const {
    return m_state == State::Idle ? 0 : m_app.GetClock().ElapsedMs() - m_nStartMs;
}
