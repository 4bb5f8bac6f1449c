#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "device/DeviceIdentity.h"
#include "device/UsbLibrary.h"

class Clock;

// One connection to one analyzer: frames, open sequence, commands, report
// decoding and the readings computed from the last decoded report.
// Operations return success as a boolean and never throw.
class AnalyzerDevice {
public:
    // `diagnostics` is where failed status reads say why, the open
    // sequence's included (standard error when none is given).
    AnalyzerDevice(UsbLibrary& usb, Clock& clock, const std::string& product,
                   const std::string& version,
                   const DeviceIdentity::IdentificationBytes& ident = DeviceIdentity::kIdentificationBytes,
                   std::ostream* diagnostics = nullptr);
    // Closes it, if nobody did.
    ~AnalyzerDevice();
    AnalyzerDevice(const AnalyzerDevice&) = delete;
    AnalyzerDevice& operator=(const AnalyzerDevice&) = delete;

    // Transport.
    bool GetOpenStatus(std::int32_t* code = nullptr) const;
    void Close();
    bool SendFrame(std::uint8_t* frame);
    bool ReadReport(std::uint8_t* report);

    // Commands.
    bool SetOutputs(std::uint8_t bits);
    bool ClearOutputs(std::uint8_t bits);
    bool SetCurrentDac(std::uint16_t value);
    // One DAC frame, without waiting for the analyzer to echo it: the last
    // word to an analyzer that may no longer answer.
    bool CommandDac(std::uint16_t value);
    bool SetCurrentAmps(float amps);

    // Status.
    bool ReadStatus();

    // Readings, from the last decoded report.
    bool SetVoltageRange(std::int32_t range);
    std::int32_t GetVoltageRange() const { return m_nVoltageRange; }
    double GetBatteryVolts() const;
    double GetCurrentAmps() const;
    double GetInternalTempC() const;
    bool IsDaCurrentMode() const { return m_bDaCurrentMode; }
    // The serial the analyzer reports with every status (0 before the first).
    std::int32_t GetDeviceSerial() const { return m_nDeviceSerial; }
    // The idle auto-range rule, applied once to the present reading.
    void AutoRange();

    // Identity: each consumes one fresh report without decoding it.
    bool GetVersion(unsigned* major = nullptr, unsigned* minor = nullptr,
                    unsigned* module = nullptr);
    bool GetCalibrationInfo(std::int32_t& deviceSerial, std::int32_t& calibSerial, char* text,
                            std::size_t size);

    // Where a failed status read says why (standard error unless told otherwise).
    void SetDiagnosticStream(std::ostream& out) { m_pDiagnostics = &out; }
    // Why the last ReadReport returned false, in words: a library failure
    // (timeout or the system's error text), a short read, a checksum mismatch
    // or no fresh report in time (stale, unsequenced or empty reads).
    std::string LastReadFailure() const;

    float GetDacOffset() const { return m_fDacOffset; }
    float GetDacSlope() const { return m_fDacSlope; }
    float GetVoltsPerCount5() const { return m_fVoltsPerCount5; }
    float GetVoltsPerCount10() const { return m_fVoltsPerCount10; }
    float GetVoltsPerCount50() const { return m_fVoltsPerCount50; }
    float GetLineAGain() const { return m_fLineAGain; }
    float GetLineAOffset() const { return m_fLineAOffset; }
    float GetLineBGain() const { return m_fLineBGain; }
    float GetLineBOffset() const { return m_fLineBOffset; }
    float GetTempSensorOffset() const { return m_fTempSensorOffset; }
    std::uint16_t GetCurrentCount() const { return m_nCurrentCount; }
    std::uint16_t GetInternalTempCount() const { return m_nInternalTempCount; }
    std::uint16_t GetProbeCount() const { return m_nProbeCount; }
    std::uint16_t GetAuxCount() const { return m_nAuxCount; }
    std::uint16_t Get5VCount() const { return m_n5VCount; }
    std::uint16_t Get10VCount() const { return m_n10VCount; }
    std::uint16_t Get50VCount() const { return m_n50VCount; }
    std::uint16_t GetDacEcho() const { return m_nDacEcho; }
    std::uint8_t GetOutputBits() const { return m_nOutputBits; }
    std::int32_t GetLastSequence() const { return m_nLastSequence; }

    // ReadReport gives up after this many unusable reads or this much time,
    // whichever comes first (see ReadReport).
    static constexpr int kMaxUnusableReads = 10000;
    static constexpr std::uint32_t kUnusableReadWindowMs = 1000;

private:
    void Open(const std::string& product, const std::string& version,
              const DeviceIdentity::IdentificationBytes& ident);
    bool SendCommand(std::uint8_t code, std::uint8_t arg1, std::uint8_t arg2 = 0);

    UsbLibrary& m_usb;
    Clock& m_clock;
    std::ostream* m_pDiagnostics;

    // Measurement and calibration members, from the latest decoded report.
    bool m_bDaCurrentMode = false;
    std::int32_t m_nDeviceSerial = 0;
    float m_fDacOffset = 0;
    float m_fDacSlope = 0;
    std::int32_t m_nVoltageRange = 1;
    float m_fVoltsPerCount5 = 5.123f / 1023;
    float m_fVoltsPerCount10 = 10.22f / 1023;
    float m_fVoltsPerCount50 = 51.35f / 1023;
    float m_fLineAGain = 0;
    float m_fLineAOffset = 0;
    float m_fLineBGain = 0;
    float m_fLineBOffset = 0;
    float m_fTempSensorSlope = 0.00286f;
    float m_fConverterRef = 2.5f;
    std::uint16_t m_nCurrentCount = 0;
    std::uint16_t m_nInternalTempCount = 0;
    std::uint16_t m_nProbeCount = 0;
    std::uint16_t m_nAuxCount = 0;
    std::uint16_t m_n5VCount = 0;
    std::uint16_t m_n10VCount = 0;
    std::uint16_t m_n50VCount = 0;
    float m_fTempSensorOffset = 0;
    std::uint16_t m_nDacEcho = 0;
    std::uint8_t m_nOutputBits = 0;

    // Why the last ReadReport failed.
    enum class ReadFailure { None, Library, WrongLength, Checksum, NoFreshReport };
    ReadFailure m_readFailure = ReadFailure::None;
    int m_nFailureErrno = 0;
    std::uint32_t m_dwFailureBytes = 0;
    int m_nStaleReads = 0;
    int m_nUnsequencedReads = 0;
    int m_nEmptyReads = 0;

    // Transport members.
    std::int32_t m_nOpenStatus = 0;
    std::int32_t m_nLastSequence = 0;
    std::int32_t m_nDeviceIndex = 0;
    UsbLibrary::Handle m_hDevice = UsbLibrary::kNoHandle;
};
