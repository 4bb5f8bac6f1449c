/*
 * Drives one analyzer over the USB library. The constructor finds and opens the device, then sends
 * the identify frame, and leaves the outcome in m_nOpenStatus. Every later send or read checks
 * that status first, so a failed open turns each operation into a plain false. Outgoing frames get
 * their checksum in the last byte. Incoming reports must be sequenced, fresh and checksummed
 * before ReadStatus decodes them into counts and calibration. The getters then compute volts, amps
 * and temperature from the last decoded report, with no further I/O.
 */
#include "device/AnalyzerDevice.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "device/Clock.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceProtocol.h"

namespace P = DeviceProtocol;
namespace R = DeviceProtocol::Report;

namespace {

// Shifts the raw word right by kAdcShift, so only the bits above that shift make up the count.
std::uint16_t AdcCount(const std::uint8_t* report, std::size_t offset) {
    return static_cast<std::uint16_t>(P::Word(report, offset) >> P::kAdcShift);
}

// Reinterprets the word as two's complement, so 0xFFFF reads as -1.
std::int16_t SignedWord(const std::uint8_t* report, std::size_t offset) {
    return static_cast<std::int16_t>(P::Word(report, offset));
}

const char* const kMonthNames[16] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
                                     "Sep", "Oct", "Nov", "Dec", "???", "???", "???", "???"};

}  // namespace

// The open runs inside the constructor, so the object always exists and callers must ask
// GetOpenStatus whether it is usable.
AnalyzerDevice::AnalyzerDevice(UsbLibrary& usb, Clock& clock, const std::string& product,
                               const std::string& version, const DeviceIdentity::IdentificationBytes& ident,
                               std::ostream* diagnostics)
    : m_usb(usb), m_clock(clock), m_pDiagnostics(diagnostics ? diagnostics : &std::cerr) {
    Open(product, version, ident);
}

// Close is a no-op once the handle is kNoHandle, so an explicit Close before destruction does no
// harm.
AnalyzerDevice::~AnalyzerDevice() { Close(); }

// Sets status 1 when enumeration fails or no device matches, 2 when the open fails and 8 when the
// identify exchange fails. The first device whose product string and second id string both match
// is taken.
void AnalyzerDevice::Open(const std::string& product, const std::string& version,
                          const DeviceIdentity::IdentificationBytes& ident) {
    std::uint32_t count = 0;
    if (m_usb.CountDevices(count) != 0 || count == 0) {
        m_nOpenStatus = 1;
        return;
    }
    bool selected = false;
    for (std::uint32_t index = 0; index < count && !selected; ++index) {
        char text[UsbLibrary::kDeviceStringSize] = {};
        if (m_usb.GetDeviceString(index, text, UsbLibrary::kProductString) != 0) {
            m_nOpenStatus = 1;
            return;
        }
        // Forces a terminator in case the library filled the whole buffer, so the comparison
        // cannot run past it.
        text[sizeof text - 1] = '\0';
        if (product != text) continue;
        std::memset(text, 0, sizeof text);
        if (m_usb.GetDeviceString(index, text, UsbLibrary::kSecondIdString) != 0) {
            m_nOpenStatus = 1;
            return;
        }
        text[sizeof text - 1] = '\0';
        if (version == text) {
            m_nDeviceIndex = static_cast<std::int32_t>(index);
            selected = true;
        }
    }
    if (!selected) {
        m_nOpenStatus = 1;
        return;
    }
    UsbLibrary::Handle handle = UsbLibrary::kNoHandle;
    if (m_usb.OpenDevice(static_cast<std::uint32_t>(m_nDeviceIndex), handle) != 0) {
        m_nOpenStatus = 2;
        return;
    }
    // The handle must be stored before the identify frame, because SendFrame writes through
    // m_hDevice. m_nOpenStatus is still 0 here, so SendFrame does not refuse.
    m_hDevice = handle;
    m_usb.SetTimeouts(DeviceIdentity::kTimeoutMs, DeviceIdentity::kTimeoutMs);

    // Bytes after the command code start at zero. The identification bytes go from byte 1, and
    // SendFrame puts the checksum in the last byte.
    std::uint8_t frame[P::kFrameSize] = {P::kIdentify};
    std::copy(ident.begin(), ident.end(), frame + 1);
    // This first ReadStatus also loads the calibration that the getters need.
    if (!SendFrame(frame) || !ReadStatus()) m_nOpenStatus = 8;
}

bool AnalyzerDevice::GetOpenStatus(std::int32_t* code) const {
    if (code) *code = m_nOpenStatus;
    return m_nOpenStatus == 0;
}

void AnalyzerDevice::Close() {
    if (m_hDevice == UsbLibrary::kNoHandle) return;
    m_usb.CloseDevice(m_hDevice);
    m_hDevice = UsbLibrary::kNoHandle;
}

// Overwrites the caller's last byte with the checksum. Succeeds only when the library reports the
// whole frame written.
bool AnalyzerDevice::SendFrame(std::uint8_t* frame) {
    if (m_nOpenStatus != 0) return false;
    frame[P::kFrameSize - 1] = P::Checksum(frame, P::kFrameSize - 1);
    std::uint32_t written = 0;
    if (m_usb.Write(m_hDevice, frame, P::kFrameSize, written) != 0) return false;
    m_usb.HandleCall(m_hDevice);
    return written == P::kFrameSize;
}

// Clears the failure reason on entry, so LastReadFailure always describes this call.
bool AnalyzerDevice::ReadReport(std::uint8_t* report) {
    m_readFailure = ReadFailure::None;
    if (m_nOpenStatus != 0) return false;
    m_usb.HandleCall(m_hDevice);
    // A device that keeps answering with nothing usable must not hold the
    // window: give up after a second of empty, unsequenced or stale reads. The
    // count covers clocks that do not move while we wait (virtual time).
    m_nStaleReads = m_nUnsequencedReads = m_nEmptyReads = 0;
    const std::uint32_t start = m_clock.TickMs();
    for (int reads = 0; reads < kMaxUnusableReads; ++reads) {
        std::uint32_t got = 0;
        if (m_usb.Read(m_hDevice, report, P::kReportSize, got) != 0) {
            // Captures errno right after the failing call, before anything else can change it.
            m_nFailureErrno = errno;
            m_readFailure = ReadFailure::Library;
            return false;
        }
        if (got != 0) {
            if (got != P::kReportSize) {
                m_dwFailureBytes = got;
                m_readFailure = ReadFailure::WrongLength;
                return false;
            }
            const std::uint8_t sequence = report[R::kSequence];
            const bool sequenced = (sequence & P::kSequenceValid) != 0;
            // A sequence of zero is never stale, so the first report after open is always
            // accepted.
            const bool stale = m_nLastSequence != 0 && sequence == m_nLastSequence;
            if (sequenced && !stale) {
                // The sequence is recorded before the checksum test, so a report that fails its
                // checksum makes a repeat of that sequence count as stale next time.
                m_nLastSequence = sequence;
                if (P::Checksum(report, P::kReportSize - 1) == report[R::kChecksum]) return true;
                m_readFailure = ReadFailure::Checksum;
                return false;
            }
            // A sequenced report can only land here when it is stale; otherwise it lacked the
            // valid bit.
            ++(sequenced ? m_nStaleReads : m_nUnsequencedReads);
        } else {
            ++m_nEmptyReads;
        }
        // Unsigned subtraction keeps the elapsed time right across a wrap of the 32-bit tick.
        if (m_clock.TickMs() - start >= kUnusableReadWindowMs) break;
    }
    m_readFailure = ReadFailure::NoFreshReport;
    return false;
}

std::string AnalyzerDevice::LastReadFailure() const {
    switch (m_readFailure) {
        case ReadFailure::None:
            return m_nOpenStatus != 0 ? "the analyzer is not open" : "";
        case ReadFailure::Library:
            if (m_nFailureErrno == ETIMEDOUT) return "status read timed out";
            return std::string("status read failed: ") + std::strerror(m_nFailureErrno);
        case ReadFailure::WrongLength:
            // Reports whether the read was short or overlong, with the byte count and the expected
            // report size.
            return (m_dwFailureBytes < P::kReportSize ? "short read: " : "overlong read: ") +
                   std::to_string(m_dwFailureBytes) + " bytes for a " + std::to_string(P::kReportSize) +
                   "-byte status report";
        case ReadFailure::Checksum:
            return "status report checksum mismatch";
        case ReadFailure::NoFreshReport:
            return "no fresh status report (" + std::to_string(m_nStaleReads) + " stale, " + std::to_string(m_nUnsequencedReads) +
                   " unsequenced, " + std::to_string(m_nEmptyReads) + " empty reads)";
    }
    return "";
}

bool AnalyzerDevice::SendCommand(std::uint8_t code, std::uint8_t arg1, std::uint8_t arg2) {
    // Unused arguments default to 0 and the rest of the frame is zero-filled before SendFrame adds
    // the checksum.
    std::uint8_t frame[P::kFrameSize] = {code, arg1, arg2};
    return SendFrame(frame);
}

bool AnalyzerDevice::SetOutputs(std::uint8_t bits) {
    return SendCommand(P::kOutputsOn, bits & P::kOutputMask);
}

bool AnalyzerDevice::ClearOutputs(std::uint8_t bits) {
    return SendCommand(P::kOutputsOff, bits & P::kOutputMask);
}

bool AnalyzerDevice::CommandDac(std::uint16_t value) {
    // Sends only the low 12 bits, split into a low byte and a high nibble: 0x0ABC goes out as
    // 0xBC, then 0x0A.
    return SendCommand(P::kSetDac, static_cast<std::uint8_t>(value & 0xff),
                       static_cast<std::uint8_t>((value >> 8) & 0x0f));
}

// Makes up to ten send-and-read rounds and succeeds once the echoed DAC word equals the low 12
// bits. A failed send or status read ends it at once.
bool AnalyzerDevice::SetCurrentDac(std::uint16_t value) {
    const std::uint16_t wanted = value & 0x0fff;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (!CommandDac(value)) return false;
        if (!ReadStatus()) return false;
        if (m_nDacEcho == wanted) return true;
    }
    return false;
}

bool AnalyzerDevice::SetCurrentAmps(float amps) {
    if (!m_bDaCurrentMode) return false;
    // Adding 0.5 before truncation rounds non-negative values: with slope 100 and offset 5, 2 A
    // gives 205.5, which becomes 205.
    const auto dac = static_cast<std::int32_t>(amps * m_fDacSlope + m_fDacOffset + 0.5f);
    // A value outside the 12 bits would wrap into a large current: hold it in range.
    return SetCurrentDac(static_cast<std::uint16_t>(std::clamp(dac, 0, 0x0fff)));
}

// On a failed read the reason goes to the diagnostic stream and every decoded member keeps its
// previous value.
bool AnalyzerDevice::ReadStatus() {
    std::uint8_t r[P::kReportSize];
    if (!ReadReport(r)) {
        *m_pDiagnostics << LastReadFailure() << "\n";
        return false;
    }
    const std::uint16_t deviceSerial = P::Word(r, R::kDeviceSerial);
    m_nDeviceSerial = deviceSerial;
    // The mode is on when the low six bits of the kCalibDate byte exceed 4, and otherwise when the
    // serial is above 1420. A negative DAC slope below switches it off again.
    m_bDaCurrentMode = (r[R::kCalibDate] & 0x3f) > 4 ? true : deviceSerial > 1420;

    m_nCurrentCount = AdcCount(r, R::kCurrent);
    m_n10VCount = AdcCount(r, R::kVolts10);
    m_nInternalTempCount = AdcCount(r, R::kInternalTemp);
    m_nProbeCount = AdcCount(r, R::kProbe);
    m_nAuxCount = AdcCount(r, R::kAux);
    m_n5VCount = AdcCount(r, R::kVolts5);
    m_n50VCount = AdcCount(r, R::kVolts50);

    // The line B gain word is read unsigned here but signed for the DAC slope below. For 0xFF38
    // that gives a gain of 653.36 and a slope of 2.0.
    m_fLineAGain = P::Word(r, R::kLineAGain) * 0.01f;
    m_fLineAOffset = SignedWord(r, R::kLineAOffset) * 0.01f;
    m_fLineBGain = P::Word(r, R::kLineBGain) * 0.01f;
    m_fLineBOffset = SignedWord(r, R::kLineBOffset) * 0.01f;
    m_fDacOffset = m_fLineBOffset;
    m_fDacSlope = SignedWord(r, R::kLineBGain) * -0.01f;
    if (m_fDacSlope < 0) m_bDaCurrentMode = false;

    m_fTempSensorOffset = P::Word(r, R::kTempOffset) * 0.001f;

    // A zero calibration count would make the scale infinite: the scale in
    // force (the default at first) stays.
    if (const std::uint16_t c = P::Word(r, R::kCal5)) m_fVoltsPerCount5 = 2.5f / c;
    // Each scale is its full-scale volts over the calibration count. A count of 1000 on the 5 V
    // line gives 0.0025 V per count.
    if (const std::uint16_t c = P::Word(r, R::kCal10)) m_fVoltsPerCount10 = 8.0f / c;
    if (const std::uint16_t c = P::Word(r, R::kCal50)) m_fVoltsPerCount50 = 40.0f / c;

    m_nOutputBits = r[R::kOutputs];
    m_nDacEcho = P::Word(r, R::kDacEcho);
    return true;
}

// Always returns true and stores any value. Range 0 is swapped for 1 when the 5 V scale is coarser
// than 0.007 V per count; the default 5.123/1023, about 0.005, passes.
bool AnalyzerDevice::SetVoltageRange(std::int32_t range) {
    m_nVoltageRange = range;
    if (range == 0 && m_fVoltsPerCount5 > 0.007f) m_nVoltageRange = 1;
    return true;
}

// Returns -10 for a range other than 0, 1 or 2. Returns -1 when the count exceeds 1020, which is
// the over-range signal AutoRange tests for.
double AnalyzerDevice::GetBatteryVolts() const {
    std::uint16_t count;
    float scale;
    switch (m_nVoltageRange) {
        case 0: count = m_n5VCount; scale = m_fVoltsPerCount5; break;
        case 1: count = m_n10VCount; scale = m_fVoltsPerCount10; break;
        case 2: count = m_n50VCount; scale = m_fVoltsPerCount50; break;
        default: return -10.0;
    }
    if (count > 1020) return -1.0;
    return count * scale;
}

// Each test sees the range and reading left by the test before it, so one call can move more than
// one step. Range 0 over-range, then 7 V on range 1, ends on range 1, since 7 exceeds 4.
void AnalyzerDevice::AutoRange() {
    double v = GetBatteryVolts();
    const auto select = [&](std::int32_t range) {
        SetVoltageRange(range);
        v = GetBatteryVolts();
    };
    if (m_nVoltageRange == 0 && v == -1.0) select(1);
    if (m_nVoltageRange == 1 && v == -1.0) select(2);
    if (m_nVoltageRange == 2 && v <= 9.0) select(1);
    if (m_nVoltageRange == 1 && v <= 4.0) select(0);
}

double AnalyzerDevice::GetCurrentAmps() const {
    if (m_bDaCurrentMode) {
        // With both the 5 V and current counts near zero, the reading is 0 A without consulting
        // the DAC.
        if (m_n5VCount < 2 && m_nCurrentCount < 20) return 0.0;
        // A zero slope leaves no DAC current to compute: the sensor decides.
        if (m_fDacSlope != 0) {
            // With echo 205, offset 5 and slope 100 this gives 2.0 A. Values above 3 A fall
            // through to the sensor lines instead.
            const double dacAmps = (m_nDacEcho - m_fDacOffset) / m_fDacSlope;
            if (dacAmps <= 3.0) return dacAmps;
        }
    }
    const double c = m_nCurrentCount;
    // A zero gain makes its sensor line read 0 A.
    const double lineA =
        m_fLineAGain != 0 ? static_cast<float>((c + m_fLineAOffset) / m_fLineAGain) : 0.0;
    const double lineB = m_fLineBGain != 0 ? (c + m_fLineBOffset) / m_fLineBGain : 0.0;
    // Takes the larger line reading and clamps negative results to 0 A.
    const double amps = std::max(lineA, lineB);
    return amps > 0.0 ? amps : 0.0;
}

double AnalyzerDevice::GetInternalTempC() const {
    // m_fConverterRef and m_fTempSensorSlope keep their initial values here; only the offset comes
    // from the report.
    const float volts = m_nInternalTempCount * m_fConverterRef * 0.0009775171f;
    return (volts - m_fTempSensorOffset) / m_fTempSensorSlope;
}

// Consumes a sequence number, so the next ReadStatus must see a newer one.
bool AnalyzerDevice::GetVersion(unsigned* major, unsigned* minor, unsigned* module) {
    std::uint8_t r[P::kReportSize];
    if (!ReadReport(r)) return false;
    if (major) *major = r[R::kVersionMajor];
    if (minor) *minor = r[R::kVersionMinor];
    if (module) *module = r[R::kModuleVersion];
    return true;
}

bool AnalyzerDevice::GetCalibrationInfo(std::int32_t& deviceSerial, std::int32_t& calibSerial,
                                        char* text, std::size_t size) {
    std::uint8_t r[P::kReportSize];
    if (!ReadReport(r)) return false;
    deviceSerial = P::Word(r, R::kDeviceSerial);
    calibSerial = P::Word(r, R::kCalibSerial);
    // The serials are already written when this rejects a small buffer. The formatted text is at
    // most 21 characters plus the terminator.
    if (size < 22) return false;
    const std::uint16_t date = P::Word(r, R::kCalibDate);
    const std::uint16_t time = P::Word(r, R::kCalibTime);
    // The day comes from the top five bits, the month from bits 7 to 10, and the year from the low
    // six bits added to 2000.
    std::snprintf(text, size, "%2d-%3s-%4d %2d:%02d GMT", date >> 11, kMonthNames[(date >> 7) & 0x0f],
                  (date & 0x3f) + 2000, time >> 8, time & 0xff);
    return true;
}
