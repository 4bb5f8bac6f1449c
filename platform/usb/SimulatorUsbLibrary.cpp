/*
 * Presents the in-process SimulatedAnalyzer through the UsbLibrary interface, so the program
 * drives it with the same calls it uses for real hardware. The analyzer's Present() gates every
 * call: it decides the device count, whether opens succeed and whether a handle is still usable.
 * Each open attaches the analyzer and hands out a fresh handle, and only the latest one works
 * until it is closed. Reads map the analyzer's outcomes to errno values and sleep on the shared
 * Clock to imitate timeouts and late answers.
 */
#include "platform/usb/SimulatorUsbLibrary.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device/Clock.h"
#include "device/DeviceProtocol.h"
#include "sim/SimulatedAnalyzer.h"

SimulatorUsbLibrary::SimulatorUsbLibrary(SimulatedAnalyzer& analyzer, Clock& clock)
    : m_analyzer(analyzer), m_clock(clock) {}

// A handle works only while it is the latest one opened and the analyzer is still present, so an
// unplug fault turns every later call into ENODEV.
bool SimulatorUsbLibrary::Usable(Handle handle) const {
    return handle == m_hOpen && handle != kNoHandle && m_analyzer.Present();
}

int SimulatorUsbLibrary::CountDevices(std::uint32_t& count) {
    count = m_analyzer.Present() ? 1 : 0;
    return 0;
}

int SimulatorUsbLibrary::GetDeviceString(std::uint32_t index, char* buffer, int selector) {
    if (index != 0 || !m_analyzer.Present()) {
        errno = ENODEV;
        return 1;
    }
    // Any selector other than kProductString gets the second identification string, truncated so
    // the terminator always fits in kDeviceStringSize.
    const std::string& text = selector == kProductString ? m_analyzer.Product() : m_analyzer.SecondId();
    const std::size_t n = std::min<std::size_t>(text.size(), kDeviceStringSize - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 0;
}

int SimulatorUsbLibrary::OpenDevice(std::uint32_t index, Handle& handle) {
    if (index != 0 || !m_analyzer.Present()) {
        errno = ENODEV;
        return 1;
    }
    // Each open attaches the analyzer again and takes a new number from m_hNext, so a handle from
    // an earlier open stops being usable.
    m_analyzer.Attach();
    m_hOpen = handle = m_hNext++;
    return 0;
}

// Only the read timeout is kept; writes never wait, because the analyzer takes them at once.
int SimulatorUsbLibrary::SetTimeouts(std::uint32_t readMs, std::uint32_t) {
    m_dwReadTimeoutMs = readMs;
    return 0;
}

int SimulatorUsbLibrary::Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
                               std::uint32_t& written) {
    written = 0;
    if (!Usable(handle)) {
        errno = ENODEV;
        return 1;
    }
    m_analyzer.Write(data, size);
    written = size;
    return 0;
}

int SimulatorUsbLibrary::HandleCall(Handle) { return 0; }

int SimulatorUsbLibrary::Read(Handle handle, std::uint8_t* data, std::uint32_t size,
                              std::uint32_t& read) {
    read = 0;
    if (!Usable(handle)) {
        errno = ENODEV;
        return 1;
    }
    std::uint8_t report[DeviceProtocol::kReportSize];
    std::size_t got = 0;
    // Unplugged and NoAnswer fail before anything is copied; any other outcome goes on to deliver
    // the report.
    switch (m_analyzer.Read(report, got)) {
        case SimulatedAnalyzer::ReadOutcome::Unplugged:
            errno = ENODEV;
            return 1;
        case SimulatedAnalyzer::ReadOutcome::NoAnswer:
            // A read with no answer sleeps the full read timeout on the Clock before failing with
            // ETIMEDOUT, just as a real transfer would.
            m_clock.SleepMs(m_dwReadTimeoutMs);
            errno = ETIMEDOUT;
            return 1;
        default:
            break;
    }
    // The "late" fault delays every answer by lateMs on the Clock before the report is copied.
    if (const int late = m_analyzer.Faults().lateMs; late > 0) m_clock.SleepMs(static_cast<std::uint32_t>(late));
    std::memcpy(data, report, std::min<std::size_t>(got, size));
    read = static_cast<std::uint32_t>(got);
    return 0;
}

int SimulatorUsbLibrary::CloseDevice(Handle handle) {
    if (handle == m_hOpen) m_hOpen = kNoHandle;
    return 0;
}
