#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "device/DeviceProtocol.h"
#include "sim/BatteryModel.h"
#include "sim/FaultPlan.h"
#include "sim/SimCalibration.h"

class Clock;

// The analyzer's firmware as seen through the frames, with a battery on its
// terminals. Every read request gets a fresh report built from the model at
// the clock's present time (times the speed factor).
class SimulatedAnalyzer {
public:
    struct Options {
        SimCalibration calibration;
        BatteryModel battery;
        FaultPlan faults;
        double speed = 1.0;
        std::string product = "FNM Ardan";
        std::string secondId = "4.10";
        bool probeConnected = true;
        double ambientC = 22.0;
        // How far the load's sink falls short of the generic current table
        // (the DA calibration, when present, is exact).
        double driveGain = 0.97;
    };

    enum class ReadOutcome { Report, Nothing, Short, NoAnswer, Unplugged };

    SimulatedAnalyzer(Clock& clock, Options options);

    const std::string& Product() const { return m_options.product; }
    const std::string& SecondId() const { return m_options.secondId; }
    bool Present() const { return !m_bUnplugged; }

    // A host opened the analyzer: it has to identify itself again.
    void Attach();
    // One command frame; frames of the wrong size or checksum are ignored.
    void Write(const std::uint8_t* frame, std::size_t size);
    // One read request. For Report and Short, `report` holds the bytes and
    // `size` their count.
    ReadOutcome Read(std::uint8_t* report, std::size_t& size);

    void Unplug() { m_bUnplugged = true; }
    void Replug();
    void SetBatteryConnected(bool connected);
    void SetFaults(const FaultPlan& faults) { m_options.faults = faults; }
    const FaultPlan& Faults() const { return m_options.faults; }
    // Holds a temperature where it is, whatever the load does (empty: the
    // thermal model again), so that limits can be shown at their values.
    void HoldInternalTemp(std::optional<double> celsius) { m_holdInternalC = celsius; }
    void HoldBatteryTemp(std::optional<double> celsius) { m_holdBatteryC = celsius; }
    void SetProbeConnected(bool connected) { m_options.probeConnected = connected; }

    std::uint8_t Outputs() const { return m_nOutputs; }
    std::uint16_t Dac() const { return m_nDac; }
    bool Identified() const { return m_bIdentified; }
    double LoadAmps() const;
    double TerminalVolts() const;
    double InternalTempC() const { return m_holdInternalC.value_or(m_dInternalTempC); }
    double BatteryTempC() const { return m_holdBatteryC.value_or(m_dBatteryTempC); }
    const BatteryModel& Battery() const { return m_battery; }
    BatteryModel& Battery() { return m_battery; }
    int ReportsServed() const { return m_nReports; }
    bool DaCurrentMode() const;

private:
    void Advance();
    double SinkAmps() const;  // what the load draws for the present DAC value
    void BuildReport();

    Clock& m_clock;
    Options m_options;
    BatteryModel m_battery;
    bool m_bBatteryConnected = true;
    bool m_bUnplugged = false;
    bool m_bIdentified = false;
    std::uint8_t m_nOutputs = 0;
    std::uint16_t m_nDac = 0;
    std::uint8_t m_nSequence = 0xC1;
    double m_dInternalTempC;
    double m_dBatteryTempC;
    std::optional<double> m_holdInternalC;
    std::optional<double> m_holdBatteryC;
    std::uint32_t m_dwLastTick;
    int m_nReports = 0;
    int m_nReads = 0;
    std::array<std::uint8_t, DeviceProtocol::kReportSize> m_report{};
};
