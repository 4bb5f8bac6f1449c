#pragma once

#include <cstdint>

// The transfer library the analyzer is reached through. Every call returns 0 on
// success and a nonzero value on failure; on failure errno tells why.
class UsbLibrary {
public:
    using Handle = std::uintptr_t;
    static constexpr Handle kNoHandle = ~Handle{0};

    // Selectors of GetDeviceString.
    static constexpr int kSecondIdString = 0;
    static constexpr int kProductString = 1;
    static constexpr int kDeviceStringSize = 256;

    virtual ~UsbLibrary() = default;

    virtual int CountDevices(std::uint32_t& count) = 0;
    // buffer holds kDeviceStringSize bytes and receives a zero-terminated string.
    virtual int GetDeviceString(std::uint32_t index, char* buffer, int selector) = 0;
    virtual int OpenDevice(std::uint32_t index, Handle& handle) = 0;
    virtual int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) = 0;
    virtual int Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
                      std::uint32_t& written) = 0;
    virtual int HandleCall(Handle handle) = 0;
    virtual int Read(Handle handle, std::uint8_t* data, std::uint32_t size,
                     std::uint32_t& read) = 0;
    virtual int CloseDevice(Handle handle) = 0;
};
