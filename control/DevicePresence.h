#pragma once

// A device arriving or leaving, as the host reports it.
enum class DeviceChange { None, Arrival, Removal };

// Whether any USB device is present now, as the device-change handling asks.
class DevicePresence {
public:
    virtual ~DevicePresence() = default;
    virtual bool IsUsbDevicePresent() = 0;
};
