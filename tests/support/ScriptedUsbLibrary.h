#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/UsbLibrary.h"

class VirtualClock;

// A USB library that plays scripted answers and records every call.
class ScriptedUsbLibrary : public UsbLibrary {
public:
    struct Device {
        std::string product = "FNM Ardan";
        std::string secondId = "4.10";
        int productResult = 0;
        int secondIdResult = 0;
    };
    struct ReadAnswer {
        int result = 0;
        std::vector<std::uint8_t> bytes;
        int error = 0;  // errno of a failed read
    };

    int countResult = 0;
    int openResult = 0;
    std::vector<Device> devices{Device{}};
    std::deque<ReadAnswer> reads;
    // Answer once the script has run out: made up as it is asked for when
    // set, else whenEmpty (empty reads by default).
    std::function<ReadAnswer()> answer;
    ReadAnswer whenEmpty{0, {}};
    // Moves the clock on every read, as a real read takes time.
    VirtualClock* clock = nullptr;
    std::uint32_t msPerRead = 0;

    // What the transport did.
    std::vector<std::array<std::uint8_t, 18>> frames;
    std::vector<std::string> calls;
    int readCount = 0;
    std::vector<std::uint32_t> openedIndexes;

    void QueueReport(const std::vector<std::uint8_t>& report) { reads.push_back({0, report}); }
    int CountCalls(const std::string& name) const;

    int CountDevices(std::uint32_t& count) override;
    int GetDeviceString(std::uint32_t index, char* buffer, int selector) override;
    int OpenDevice(std::uint32_t index, Handle& handle) override;
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
              std::uint32_t& written) override;
    int HandleCall(Handle handle) override;
    int Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) override;
    int CloseDevice(Handle handle) override;
};
