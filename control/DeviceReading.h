#pragma once

#include <cstdint>
#include <optional>

class AnalyzerDevice;

// What the program takes from one status report, read and decoded on the
// analyzer's thread: the window's thread never touches the device itself.
struct DeviceReading {
    double volts = 0;  // on the range in force, after the idle auto-range
    double amps = 0;
    double internalTempC = 0;
    std::uint16_t probeCount = 0;  // raw, without the probe offset
    std::uint8_t outputBits = 0;
    bool daCurrentMode = false;
    std::int32_t deviceSerial = 0;  // what tells this analyzer from another

    // The readings of the device's last decoded report.
    static DeviceReading Of(const AnalyzerDevice& device);
    // One poll: a fresh report (none when the read failed), the auto-range
    // rule applied to it first while no test runs.
    static std::optional<DeviceReading> Poll(AnalyzerDevice& device, bool autoRange);
};
