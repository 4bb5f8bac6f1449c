/*
 * Models an analyzer's firmware behind a byte-frame protocol, with a battery model on its
 * terminals. Write decodes checksummed command frames into identification, output bits and a
 * 12-bit DAC value. Read answers with a report built from the present model state. Both first call
 * Advance, which moves the battery and two first-order temperature models forward by the clock
 * time elapsed since the last call, times the speed option. The FaultPlan injects unplugging,
 * silence, empty, stale, short and corrupted replies, counted by reports built and by reads
 * answered.
 */
#include "sim/SimulatedAnalyzer.h"

#include <algorithm>
#include <cmath>

#include "device/Clock.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"

namespace P = DeviceProtocol;
namespace R = DeviceProtocol::Report;

namespace {

// Internal temperature closes 1 - e^(-t/120) of the gap to its target on each step, so after 120
// simulated seconds about 63 % of the gap is gone.
constexpr double kInternalTauSeconds = 120.0;
// Kelvin of internal rise per watt delivered; with the fan on the rise is a third, e.g. 10 W gives
// +6 K with the fan off and +2 K with it on.
constexpr double kKelvinPerWattFanOff = 0.6;
constexpr double kKelvinPerWattFanOn = 0.2;

// Rounds to the nearest count, clamps to 0..1023 and shifts into the report's word position; e.g.
// 512.4 becomes 512, -3 becomes 0, 2000 becomes 1023.
std::uint16_t AdcWord(double count) {
    const double clamped = std::clamp(std::floor(count + 0.5), 0.0, 1023.0);
    return static_cast<std::uint16_t>(static_cast<int>(clamped) << P::kAdcShift);
}

// True on every n-th index, and n of 0 or less turns the fault off; with n = 3, indices 3, 6 and 9
// match.
bool Every(int n, int index) { return n > 0 && index % n == 0; }

// The generic current table read backwards: the current a DAC value gives.
double TableAmps(std::uint16_t dac) {
    const auto& t = kCurrentTable;
    if (dac == 0) return 0.0;
    if (dac < t.front().dac) return t.front().amps * dac / t.front().dac;
    if (dac >= t.back().dac) return (dac - 61.163) / 66.67;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (dac >= t[i].dac && dac <= t[i + 1].dac)
            return t[i].amps + double(dac - t[i].dac) / (t[i + 1].dac - t[i].dac) *
                                   (t[i + 1].amps - t[i].amps);
    return 0.0;
}

}  // namespace

SimulatedAnalyzer::SimulatedAnalyzer(Clock& clock, Options options)
    : m_clock(clock),
      m_options(std::move(options)),
      m_battery(m_options.battery),
      m_dInternalTempC(m_options.ambientC + 3.0),
      m_dBatteryTempC(m_options.ambientC),
      m_dwLastTick(clock.TickMs()) {}

void SimulatedAnalyzer::Attach() {
    Advance();
    m_bIdentified = false;
}

void SimulatedAnalyzer::Replug() {
    m_bUnplugged = false;
    m_bIdentified = false;
    // Clears both fault triggers as well; otherwise Read would unplug or fall silent again at
    // once, since the report count has already passed them.
    m_options.faults.unplugAfter = -1;
    m_options.faults.noAnswerAfter = -1;
}

void SimulatedAnalyzer::SetBatteryConnected(bool connected) {
    // Elapsed time is discharged and heated under the old connection state before the switch takes
    // effect.
    Advance();
    m_bBatteryConnected = connected;
}

bool SimulatedAnalyzer::DaCurrentMode() const {
    const SimCalibration& c = m_options.calibration;
    // The calibration line is used when the low six bits of calibYear exceed 4 or the serial
    // exceeds 1420, and then only if lineBWord is negative as a signed 16-bit value.
    const bool byDate = (c.calibYear & 0x3f) > 4;
    const bool mode = byDate || c.deviceSerial > 1420;
    return mode && static_cast<std::int16_t>(c.lineBWord) < 0;
}

double SimulatedAnalyzer::SinkAmps() const {
    if (DaCurrentMode()) {
        const SimCalibration& c = m_options.calibration;
        // lineBWord is negative here, so the slope is positive; e.g. lineBWord -200 and
        // lineBOffset 100 give slope 2.0, and DAC 41 gives (41 - 1) / 2 = 20 A, while DAC values
        // under the offset give 0.
        const double slope = static_cast<std::int16_t>(c.lineBWord) * -0.01;
        return std::max(0.0, (m_nDac - c.lineBOffset * 0.01) / slope);
    }
    return TableAmps(m_nDac) * m_options.driveGain;
}

double SimulatedAnalyzer::LoadAmps() const {
    return m_bBatteryConnected ? m_battery.DeliverableAmps(SinkAmps()) : 0.0;
}

double SimulatedAnalyzer::TerminalVolts() const {
    return m_bBatteryConnected ? m_battery.TerminalVolts(SinkAmps()) : 0.0;
}

void SimulatedAnalyzer::Advance() {
    const std::uint32_t now = m_clock.TickMs();
    // Unsigned subtraction keeps the elapsed time right across the tick counter's wrap: last
    // 0xFFFFFF00 and now 0x100 give 512 ms.
    const double seconds = static_cast<std::uint32_t>(now - m_dwLastTick) / 1000.0 * m_options.speed;
    m_dwLastTick = now;
    if (seconds <= 0.0) return;
    // Current and voltage are read before Discharge, so the heating over this step uses the state
    // at its start.
    const double amps = LoadAmps();
    const double volts = TerminalVolts();
    if (m_bBatteryConnected) m_battery.Discharge(SinkAmps(), seconds);

    const bool fan = (m_nOutputs & P::kFan) != 0;
    const double internalTarget =
        m_options.ambientC + 3.0 + volts * amps * (fan ? kKelvinPerWattFanOn : kKelvinPerWattFanOff);
    m_dInternalTempC += (internalTarget - m_dInternalTempC) * (1.0 - std::exp(-seconds / kInternalTauSeconds));
    const double batteryTarget =
        m_options.ambientC + amps * amps * m_battery.ResistanceOhms() * m_battery.ThermalResistanceKPerW();
    m_dBatteryTempC += (batteryTarget - m_dBatteryTempC) *
                       (1.0 - std::exp(-seconds / m_battery.ThermalTimeConstantSeconds()));
}

void SimulatedAnalyzer::Write(const std::uint8_t* frame, std::size_t size) {
    if (m_bUnplugged || size != P::kFrameSize) return;
    if (P::Checksum(frame, P::kFrameSize - 1) != frame[P::kFrameSize - 1]) return;
    Advance();
    switch (frame[0]) {
        case P::kIdentify:
            if (std::equal(DeviceIdentity::kIdentificationBytes.begin(),
                           DeviceIdentity::kIdentificationBytes.end(), frame + 1))
                m_bIdentified = true;
            break;
        case P::kOutputsOn: m_nOutputs |= frame[1] & P::kOutputMask; break;
        case P::kOutputsOff: m_nOutputs &= ~(frame[1] & P::kOutputMask); break;
        // The DAC value is 12 bits: frame[1] is the low byte and the low nibble of frame[2] the
        // high bits, so 0x34 and 0xF2 give 0x234 = 564.
        case P::kSetDac: m_nDac = static_cast<std::uint16_t>(frame[1] | ((frame[2] & 0x0f) << 8)); break;
        default: break;
    }
}

void SimulatedAnalyzer::BuildReport() {
    const SimCalibration& c = m_options.calibration;
    std::uint8_t* r = m_report.data();
    m_report.fill(0);
    const double volts = TerminalVolts();
    const double amps = LoadAmps();

    // A stuck fan only clears the bit in the report; m_nOutputs keeps it, so Advance still cools
    // with the fan on.
    r[R::kOutputs] = m_options.faults.fanStuck ? (m_nOutputs & ~P::kFan) : m_nOutputs;
    P::PutWord(r, R::kDacEcho, m_nDac);
    const double sensed = m_options.faults.currentSensorDead ? 0.0 : amps;
    P::PutWord(r, R::kCurrent, AdcWord(sensed * c.lineAGain * 0.01 - c.lineAOffset * 0.01));
    P::PutWord(r, R::kVolts5, AdcWord(volts * c.cal5 / 2.5));
    P::PutWord(r, R::kVolts10, AdcWord(volts * c.cal10 / 8.0));
    P::PutWord(r, R::kVolts50, AdcWord(volts * c.cal50 / 40.0));
    const double sensorVolts = c.tempOffsetMv * 0.001 + InternalTempC() * 0.00286;
    P::PutWord(r, R::kInternalTemp, AdcWord(sensorVolts / 2.5 * 1023.0));
    const double probe = m_options.probeConnected ? ProbeTempToCount(BatteryTempC() * 1.8 + 32.0) : 1023.0;
    P::PutWord(r, R::kProbe, AdcWord(probe));
    P::PutWord(r, R::kAux, AdcWord(0));
    P::PutWord(r, R::kDeviceSerial, c.deviceSerial);
    P::PutWord(r, R::kCalibSerial, c.calibSerial);
    P::PutWord(r, R::kCalibDate,
               static_cast<std::uint16_t>((c.calibDay << 11) | ((c.calibMonth & 0x0f) << 7) | (c.calibYear & 0x3f)));
    P::PutWord(r, R::kCalibTime, static_cast<std::uint16_t>((c.calibHour << 8) | c.calibMinute));
    P::PutWord(r, R::kCal5, c.cal5);
    P::PutWord(r, R::kCal10, c.cal10);
    P::PutWord(r, R::kCal50, c.cal50);
    P::PutWord(r, R::kTempOffset, c.tempOffsetMv);
    P::PutWord(r, R::kLineAGain, c.lineAGain);
    P::PutWord(r, R::kLineAOffset, static_cast<std::uint16_t>(c.lineAOffset));
    P::PutWord(r, R::kLineBGain, c.lineBWord);
    P::PutWord(r, R::kLineBOffset, static_cast<std::uint16_t>(c.lineBOffset));
    r[R::kVersionMajor] = c.versionMajor;
    r[R::kVersionMinor] = c.versionMinor;
    r[R::kModuleVersion] = c.moduleVersion;

    // The sequence skips from 0xff to kSequenceValid instead of 0; starting at 0xC1, the first
    // report carries 0xC2.
    m_nSequence = m_nSequence == 0xff ? P::kSequenceValid : static_cast<std::uint8_t>(m_nSequence + 1);
    r[R::kSequence] = m_nSequence;
    ++m_nReports;
    const std::uint8_t sum = P::Checksum(r, P::kReportSize - 1);
    // The checksum covers every byte but the last; on every checksumEvery-th report it is XORed
    // with 0x5a.
    r[R::kChecksum] = Every(m_options.faults.checksumEvery, m_nReports) ? sum ^ 0x5a : sum;
}

SimulatedAnalyzer::ReadOutcome SimulatedAnalyzer::Read(std::uint8_t* report, std::size_t& size) {
    size = 0;
    const FaultPlan& f = m_options.faults;
    // Unplugging latches once enough reports have been built, and only Replug clears it.
    if (f.unplugAfter >= 0 && m_nReports >= f.unplugAfter) m_bUnplugged = true;
    if (m_bUnplugged) return ReadOutcome::Unplugged;
    if (f.noAnswerAfter >= 0 && m_nReports >= f.noAnswerAfter) return ReadOutcome::NoAnswer;
    Advance();
    // Before identification, reads give Nothing and don't count toward the read-based faults.
    if (!m_bIdentified) return ReadOutcome::Nothing;
    ++m_nReads;
    if (Every(f.zeroEvery, m_nReads)) return ReadOutcome::Nothing;
    // A stale read resends the previous report's bytes unchanged; it needs at least one built
    // report, so the first report served is always fresh.
    const bool stale = m_nReports > 0 && Every(f.staleEvery, m_nReads);
    if (!stale) BuildReport();
    std::copy(m_report.begin(), m_report.end(), report);
    size = P::kReportSize;
    if (Every(f.shortEvery, m_nReads)) {
        size = P::kReportSize - 1;
        return ReadOutcome::Short;
    }
    return ReadOutcome::Report;
}
