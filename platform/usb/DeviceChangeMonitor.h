#pragma once

#include <set>
#include <utility>

#include "control/DevicePresence.h"

class UsbBackend;
struct libusb_context;

// Finds USB devices arriving and leaving: libusb hot-plug events where the
// system has them, otherwise a comparison of the device list between calls.
// The socket transport counts its peer listening as a device arriving and
// its peer closing as one leaving; the in-process analyzer its plugging.
class DeviceChangeMonitor : public DevicePresence {
public:
    explicit DeviceChangeMonitor(UsbBackend& backend);
    ~DeviceChangeMonitor() override;
    DeviceChangeMonitor(const DeviceChangeMonitor&) = delete;
    DeviceChangeMonitor& operator=(const DeviceChangeMonitor&) = delete;

    // What changed since the last call; call it about once a second.
    DeviceChange Poll();
    bool IsUsbDevicePresent() override;
    // Called back by libusb while Poll() handles its events.
    void Notify(DeviceChange change) { m_pending = change; }

private:
    std::set<std::pair<int, int>> UsbDevices();
    bool BackendPresent();

    UsbBackend& m_backend;
    libusb_context* m_pContext = nullptr;
    bool m_bHotplug = false;
    int m_nHotplugHandle = 0;
    DeviceChange m_pending = DeviceChange::None;
    std::set<std::pair<int, int>> m_devices;
    bool m_bPresent = false;
};
