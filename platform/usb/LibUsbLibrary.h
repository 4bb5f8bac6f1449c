#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/UsbLibrary.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

// The real transport: every attached USB device through libusb, or only the
// one at a bus/port path such as "1-4.2"; the analyzer is driven through the
// first bulk OUT and bulk IN endpoints of interface 0.
class LibUsbLibrary : public UsbLibrary {
public:
    explicit LibUsbLibrary(std::string onlyPath = "");
    ~LibUsbLibrary() override;
    LibUsbLibrary(const LibUsbLibrary&) = delete;
    LibUsbLibrary& operator=(const LibUsbLibrary&) = delete;

    int CountDevices(std::uint32_t& count) override;
    int GetDeviceString(std::uint32_t index, char* buffer, int selector) override;
    int OpenDevice(std::uint32_t index, Handle& handle) override;
    int SetTimeouts(std::uint32_t readMs, std::uint32_t writeMs) override;
    int Write(Handle handle, const std::uint8_t* data, std::uint32_t size,
              std::uint32_t& written) override;
    int HandleCall(Handle handle) override;
    int Read(Handle handle, std::uint8_t* data, std::uint32_t size, std::uint32_t& read) override;
    int CloseDevice(Handle handle) override;

    // The bus/port path of the device opened last, while it is open; empty
    // otherwise.
    std::string OpenedPath() const;
    // The bus/port paths of every attached device, in the library's order.
    std::vector<std::string> DevicePaths();
    // Whether a text has the form of a bus/port path: BUS-PORT[.PORT]...
    static bool IsDevicePath(const std::string& text);

private:
    struct OpenDeviceState {
        libusb_device_handle* handle;
        std::uint8_t outEndpoint;
        std::uint8_t inEndpoint;
        int inPacketSize;
        std::string path;
    };

    void FreeList();
    OpenDeviceState* Find(Handle handle);

    std::string m_strOnlyPath;
    libusb_context* m_pContext = nullptr;
    libusb_device** m_pList = nullptr;
    // The devices of m_pList that the indexes count.
    std::vector<libusb_device*> m_devices;
    std::map<Handle, OpenDeviceState> m_open;
    Handle m_hNext = 1;
    unsigned m_nReadTimeoutMs = 1000;
    unsigned m_nWriteTimeoutMs = 1000;
};
