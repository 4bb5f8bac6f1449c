#include "app/ProbeCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/JsonWriter.h"
#include "control/CDravikApp.h"
#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/UsbBackend.h"

namespace {

constexpr const char* kUsage = "usage: dravik-cli probe [--device URI]\n";

}  // namespace

int ProbeCommand::Run(int argc, char** argv) {
    ArgumentParser args({"--device"}, {});
    std::string error;
    const bool parsed = args.Parse(argc, argv, 2, error);
    if (parsed && args.Answered("dravik-cli probe", kUsage)) return 0;
    if (!parsed || !args.Positional().empty()) {
        std::cerr << "dravik-cli probe: " << (error.empty() ? "unexpected argument" : error) << "\n" << kUsage;
        return 2;
    }
    SteadyClock clock;
    auto backend = UsbBackend::Create(args.Value("--device", "usb"), clock, {}, error);
    if (!backend) {
        std::cerr << "dravik-cli probe: " << error << "\n";
        return 2;
    }

    // The identification bytes the program itself would send.
    QtSettingsStore settings;
    AnalyzerDevice device(backend->Library(), clock, DeviceIdentity::kProductString,
                          DeviceIdentity::kVersionString, CDravikApp::IdentificationBytes(settings));
    std::int32_t status = 0;
    const bool opened = device.GetOpenStatus(&status);

    JsonWriter json;
    json.BeginObject().Key("openStatus").Int(status);
    bool complete = opened;
    if (opened) {
        unsigned major = 0, minor = 0, module = 0;
        if (device.GetVersion(&major, &minor, &module)) {
            json.Key("versionMajor").Int(major).Key("versionMinor").Int(minor);
            json.Key("moduleVersion").Int(module);
        } else {
            complete = false;
        }
        std::int32_t deviceSerial = 0, calibSerial = 0;
        char date[256] = {};
        if (device.GetCalibrationInfo(deviceSerial, calibSerial, date, sizeof date)) {
            json.Key("deviceSerial").Int(deviceSerial).Key("calibSerial").Int(calibSerial);
            json.Key("calibDate").String(date);
        } else {
            complete = false;
        }
        json.Key("daCurrentMode").Bool(device.IsDaCurrentMode());
        if (device.ReadStatus()) {
            device.AutoRange();
            json.Key("range").Int(device.GetVoltageRange());
            json.Key("volts").Double(device.GetBatteryVolts());
            json.Key("amps").Double(device.GetCurrentAmps());
            json.Key("internalTempC").Double(device.GetInternalTempC());
            json.Key("probeCount").Int(device.GetProbeCount());
            json.Key("outputs").Int(device.GetOutputBits());
        } else {
            complete = false;
        }
    }
    json.EndObject();
    std::cout << json.Text() << std::endl;
    device.Close();
    if (opened && !complete) std::cerr << "dravik-cli probe: the analyzer stopped answering.\n";
    return complete ? 0 : 1;
}
