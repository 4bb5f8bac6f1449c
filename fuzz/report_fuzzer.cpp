// Status report decoding on any bytes: 48-byte reports, each with its sequence
// and checksum made right unless the first byte says otherwise, decoded and
// converted as the sampler, probe and About box do. Readings must be numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "device/AnalyzerDevice.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceProtocol.h"
#include "platform/time/VirtualClock.h"
#include "tests/support/ScriptedUsbLibrary.h"

namespace P = DeviceProtocol;

namespace {

void Check(double value) {
    if (std::isnan(value)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed reads are reported on standard error, the open sequence's too,
    // before a device can be given another stream: nothing to see here.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 + P::kReportSize) return -1;
    const std::uint8_t flags = data[0];
    ++data;
    --size;

    ScriptedUsbLibrary usb;
    VirtualClock clock;
    std::uint8_t sequence = 0x80;
    for (std::size_t at = 0; at + P::kReportSize <= size; at += P::kReportSize) {
        std::vector<std::uint8_t> report(data + at, data + at + P::kReportSize);
        if (!(flags & 0x01)) {
            sequence = static_cast<std::uint8_t>(0x80 | ((sequence + 1) & 0x7f));
            report[P::Report::kSequence] = sequence;
            report[P::Report::kChecksum] = P::Checksum(report.data(), P::kReportSize - 1);
        }
        usb.QueueReport(report);
    }
    usb.clock = &clock;
    usb.msPerRead = 50;

    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    if (!device.GetOpenStatus()) return 0;
    if (flags & 0x02) {
        std::int32_t serial = 0, calibSerial = 0;
        char date[64];
        device.GetCalibrationInfo(serial, calibSerial, date, sizeof date);
    }
    if (flags & 0x04) device.GetVersion();
    device.SetVoltageRange((flags >> 4) & 0x03);
    while (!usb.reads.empty()) {
        device.ReadStatus();
        if (flags & 0x08) device.AutoRange();
        Check(device.GetBatteryVolts());
        Check(device.GetCurrentAmps());
        Check(device.GetInternalTempC());
        double f = 0, c = 0;
        if (ProbeCountToTemp(device.GetProbeCount(), f, c)) {
            Check(f);
            Check(c);
        }
        // A current the settings bar allows, through the calibration just read.
        device.SetCurrentAmps(static_cast<float>(device.GetDacEcho() % 4000) / 100.0f);
    }
    return 0;
}
