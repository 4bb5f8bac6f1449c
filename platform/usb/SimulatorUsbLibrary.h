/*
 * Keeps the state that lets the simulator stand in for a USB library: one open handle and the read
 * timeout.
 */
#pragma once

#include "device/UsbLibrary.h"

class Clock;
class SimulatedAnalyzer;

// The in-process simulated analyzer behind the library's calls.
class SimulatorUsbLibrary : public UsbLibrary {
public:
    SimulatorUsbLibrary(SimulatedAnalyzer& analyzer, Clock& clock);

    int CountDevices(std::uint32_t& count) override;
    int GetDeviceString(std::uint32_t index, char* buffer, int selector) override;
    int OpenDevice(std::uint32_t index, Handle& handle) override;
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
              std::uint32_t& written) override;
    int HandleCall(Handle handle) override;
    int Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) override;
    int CloseDevice(Handle handle) override;

private:
    bool Usable(Handle handle) const;

    SimulatedAnalyzer& m_analyzer;
    Clock& m_clock;
    // The only use of the read timeout is the sleep for a read that gets no answer.
    std::uint32_t m_dwReadTimeoutMs = 1000;
    // kNoHandle once the device is closed, which makes every handle unusable.
    Handle m_hOpen = kNoHandle;
    // Handles count up from 1 with each open, so no two opens ever share a number.
    Handle m_hNext = 1;
};
