/*
 * Runs the 100 ms tick. OnTimer keeps the guardian watching, takes in what the analyzer's thread
 * delivered, retries the connection, asks for the next poll, then advances the start step and the
 * resistance meter. It then does the once-a-second work, and on every fifth tick of a running test
 * it regulates the current. TakeReading gets each poll's result and folds the raw reading into
 * moving averages held on the application. It also counts fresh and failed polls, so OncePerSecond
 * logs a sample only after a fresh poll.
 */
#include "control/Sampler.h"

#include <algorithm>
#include <cmath>

#include "control/AppMessages.h"
#include "control/CDravikApp.h"
#include "control/FrameHooks.h"
#include "data/CDravikDoc.h"
#include "data/Prompter.h"
#include "data/TextFormat.h"
#include "device/Clock.h"
#include "device/Conversions.h"
#include "device/DeviceProtocol.h"

void Sampler::PollDevice() {
    CDravikApp& a = m_app;
    // Without an analyzer nothing is polled, and the voltage reads 0 so no stale value stays on
    // show.
    if (!a.m_pDevice) {
        a.m_dVoltage = 0.0;
        return;
    }
    a.PollForSampler();
}

void Sampler::TakeReading(const std::optional<DeviceReading>& reading) {
    CDravikApp& a = m_app;
    if (!reading) {
        // A lasting loss: the test stops, what it logged stays, and the
        // program keeps trying to reach the analyzer.
        if (++m_nFailedPolls >= kLostAfterFailedPolls) {
            // Counting starts over, so a further loss needs another ten failed polls in a row.
            m_nFailedPolls = 0;
            a.OnAnalyzerLost();
            a.m_dVoltage = 0.0;
        }
        return;
    }
    m_nFailedPolls = 0;
    ++m_nFreshPolls;
    a.m_lastReading = *reading;

    a.m_bFanRunning = (reading->outputBits & DeviceProtocol::kFan) != 0;
    const double v = reading->volts;
    double i = reading->amps;
    // The calibration offset is in thousandths of an ampere and only applies in current mode at 3
    // A or less; the result never goes below 0.
    if (reading->daCurrentMode && a.m_dRequestedCurrent <= 3.0)
        i = std::max(0.0, i - a.m_nLabCalCurrentOffset * 0.001);
    const double t = reading->internalTempC;
    const double p = static_cast<double>(reading->probeCount) + a.m_nExtTempOffset;

    // A battery has just been attached when the raw voltage jumps from below 0.2 V to above 1 V
    // between two polls.
    const bool justConnected = v > 1.0 && a.m_dRawVoltage < 0.2;
    a.m_dRawVoltage = v;

    m_voltage.Add(v);
    a.m_dVoltage = m_voltage.Mean();
    m_current.Add(i);
    a.m_dCurrent = std::max(0.0, m_current.Mean());
    m_internalTemp.Add(t);
    a.m_dInternalTempC = m_internalTemp.Mean();
    a.m_dInternalTempF = a.m_dInternalTempC * 1.8 + 32;
    m_probeCount.Add(p);
    // The averaged count is truncated. A negative count, or a count the conversion rejects, sets
    // both probe temperatures to 999, which marks them as unknown.
    const double count = std::trunc(m_probeCount.Mean());
    double f = 0, c = 0;
    if (count >= 0 && ProbeCountToTemp(static_cast<std::uint16_t>(std::min(count, 65535.0)), f, c)) {
        a.m_dProbeTempF = f;
        a.m_dProbeTempC = c;
    } else {
        a.m_dProbeTempF = a.m_dProbeTempC = 999.0;
    }

    if (justConnected && a.Frame()) a.Frame()->SetCellsFromVoltage(static_cast<float>(v));
}

void Sampler::OnTimer() {
    CDravikApp& a = m_app;
    // First, and on this (the window's) thread, whatever the analyzer does:
    // a guardian that hears nothing for a while ends a hung program.
    a.KeepGuardianWatching();
    // What the analyzer's thread found since the last tick comes in first.
    a.DeliverDeviceResults();
    a.RetryConnection();
    PollDevice();
    a.FollowStartStep();
    a.Meter().OnTick();
    NoticeSleep();
    // The tick counter only grows, so this guesses the cell count once, about a second after
    // start-up, if a battery is already attached.
    if (++m_nTicks == 10 && a.m_dRawVoltage > 0.5 && a.Frame())
        a.Frame()->SetCellsFromVoltage(static_cast<float>(a.m_dRawVoltage));
    const std::int64_t seconds = a.ElapsedSeconds();
    if (seconds != m_nLastSeconds) {
        m_nLastSeconds = seconds;
        // When a limit has stopped the test, this tick does no regulation.
        if (!OncePerSecond(seconds)) return;
    }
    // Steady time: a wall clock set back must not hold regulation off.
    if (m_nTicks % 5 == 0 && a.m_nTestState == TestState::Running) {
        if (a.GetClock().ElapsedMs() - a.m_nStartMs >= 2000) a.RegulateCurrent();
        a.CheckCurrentFollows();
    }
}

void Sampler::NoticeSleep() {
    const std::int64_t suspended = m_app.GetClock().SuspendedMs();
    // The first call only records the baseline; after that, the growth in suspended time is how
    // long the machine slept since the last tick.
    const std::int64_t slept = m_nLastSuspendedMs < 0 ? 0 : suspended - m_nLastSuspendedMs;
    m_nLastSuspendedMs = suspended;
    // A message needs at least a second of sleep during a running test. For example, 61500 ms
    // asleep shows as 61 seconds.
    if (slept < 1000 || m_app.m_nTestState != TestState::Running || !m_app.Frame()) return;
    m_app.Frame()->ShowStatus(FillPlaceholders(AppMessages::kSlept, FormatDuration(slept / 1000)));
}

bool Sampler::OncePerSecond(std::int64_t seconds) {
    CDravikApp& a = m_app;
    const std::int64_t nowMs = a.GetClock().ElapsedMs();
    // A fan-off time of 0 means none is armed; the fan goes off only once the test has stopped and
    // that time has passed.
    if (a.m_nTestState == TestState::Stopped && a.m_nFanOffMs != 0 && a.m_nFanOffMs <= nowMs) {
        a.SetFan(false);
        a.m_nFanOffMs = 0;
    }
    a.ConfirmLoadOff();
    if (a.Frame()) a.Frame()->UpdateReadouts();
    if (a.m_nTestState != TestState::Running) return true;

    const TestRun* test = a.GetRunningTest();
    // Written as a negated comparison, so a temperature that is not a number stops the test as
    // surely as one at or above the limit.
    if (!(a.m_fMaxInternalTemp > a.m_dInternalTempC)) {
        a.StopTest(StopReason::Temperature);
        if (test) a.TellTestEnded(*test, AppMessages::kEndedDeviceHot);
        a.GetPrompter().Message(AppMessages::k135, Prompter::Icon::Stop);
        return false;
    }
    // The battery limit is skipped while the probe reads the 999 marker.
    if (a.m_bTempLimit && a.m_dProbeTempC < 999.0 && !(a.m_fTempLimitC > a.m_dProbeTempC)) {
        a.StopTest(StopReason::Temperature);
        if (test) a.TellTestEnded(*test, AppMessages::kEndedBatteryHot);
        a.GetPrompter().Message(AppMessages::k142, Prompter::Icon::Stop);
        return false;
    }
    // No sample is logged before the start time, without a document, or when no fresh poll arrived
    // in this second.
    if (nowMs >= a.m_nStartMs && a.m_pTestDoc && m_nFreshPolls > 0) {
        m_nFreshPolls = 0;
        a.m_pTestDoc->AddSample(static_cast<std::int32_t>(seconds), a.m_dVoltage, a.MeasuredExtras());
    }
    // This is re-armed every second while running, so the fan keeps going for the run-on time
    // after the last running second.
    a.m_nFanOffMs = nowMs + std::int64_t{a.m_nFanRunOn} * 1000;
    return true;
}
