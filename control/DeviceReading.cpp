/*
 * Turns one status report into a DeviceReading: Poll reads a fresh report, auto-ranges when asked,
 * then copies the decoded values through Of.
 */
#include "control/DeviceReading.h"

#include "device/AnalyzerDevice.h"

DeviceReading DeviceReading::Of(const AnalyzerDevice& device) {
    DeviceReading r;
    r.volts = device.GetBatteryVolts();
    r.amps = device.GetCurrentAmps();
    r.internalTempC = device.GetInternalTempC();
    r.probeCount = device.GetProbeCount();
    r.outputBits = device.GetOutputBits();
    r.daCurrentMode = device.IsDaCurrentMode();
    r.deviceSerial = device.GetDeviceSerial();
    return r;
}

std::optional<DeviceReading> DeviceReading::Poll(AnalyzerDevice& device, bool autoRange) {
    // A failed read yields no reading at all, rather than the device's earlier values.
    if (!device.ReadStatus()) return std::nullopt;
    // Auto-ranging comes before the copy, so the reading's volts are on the range now in force.
    if (autoRange) device.AutoRange();
    return Of(device);
}
