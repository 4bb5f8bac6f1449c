// The open sequence and the first commands against a scripted USB library
// whose devices, strings, results and answers come from the input: the
// device must end open or with one of its open statuses, and never hang.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "device/DeviceProtocol.h"
#include "platform/time/VirtualClock.h"
#include "tests/support/ScriptedUsbLibrary.h"

namespace P = DeviceProtocol;

namespace {

std::string DeviceString(FuzzedDataProvider& in, const char* expected) {
    return in.ConsumeBool() ? std::string(expected) : in.ConsumeRandomLengthString(UsbLibrary::kDeviceStringSize + 8);
}

ScriptedUsbLibrary::ReadAnswer Answer(FuzzedDataProvider& in, std::uint8_t& sequence) {
    ScriptedUsbLibrary::ReadAnswer answer;
    switch (in.ConsumeIntegralInRange(0, 3)) {
        case 0:  // a library failure
            answer.result = in.ConsumeIntegralInRange(1, 3);
            answer.error = in.ConsumeIntegralInRange(1, 133);
            break;
        case 1:  // any length of anything
            answer.bytes = in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange(0, 80));
            break;
        default: {  // a report, mostly sound
            answer.bytes = in.ConsumeBytes<std::uint8_t>(P::kReportSize);
            answer.bytes.resize(P::kReportSize);
            if (in.ConsumeBool()) {
                sequence = static_cast<std::uint8_t>(0x80 | ((sequence + 1) & 0x7f));
                answer.bytes[P::Report::kSequence] = sequence;
            }
            if (in.ConsumeBool()) answer.bytes[P::Report::kChecksum] = P::Checksum(answer.bytes.data(), P::kReportSize - 1);
        }
    }
    return answer;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Failed reads are reported on standard error, the open sequence's too,
    // before a device can be given another stream: nothing to see here.
    std::cerr.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    ScriptedUsbLibrary usb;
    VirtualClock clock;
    usb.countResult = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(1, 5);
    usb.devices.resize(in.ConsumeIntegralInRange(0, 4));
    for (auto& device : usb.devices) {
        device.product = DeviceString(in, DeviceIdentity::kProductString);
        device.secondId = DeviceString(in, DeviceIdentity::kVersionString);
        device.productResult = in.ConsumeBool() ? 0 : 1;
        device.secondIdResult = in.ConsumeBool() ? 0 : 1;
    }
    usb.openResult = in.ConsumeBool() ? 0 : 1;
    usb.clock = &clock;
    usb.msPerRead = in.ConsumeIntegralInRange<std::uint32_t>(1, 300);
    std::uint8_t sequence = 0x80;
    const int answers = in.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < answers && in.remaining_bytes() > 0; ++i) usb.reads.push_back(Answer(in, sequence));
    usb.whenEmpty = Answer(in, sequence);

    AnalyzerDevice device(usb, clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString);
    std::int32_t status = -1;
    const bool opened = device.GetOpenStatus(&status);
    if (opened != (status == 0) || (status != 0 && status != 1 && status != 2 && status != 8)) std::abort();
    if (!opened) return 0;
    std::int32_t serial = 0, calibSerial = 0;
    char date[64];
    device.GetVersion();
    device.GetCalibrationInfo(serial, calibSerial, date, sizeof date);
    device.SetOutputs(P::kFan);
    device.SetCurrentDac(in.ConsumeIntegral<std::uint16_t>());
    device.ReadStatus();
    device.Close();
    return 0;
}
