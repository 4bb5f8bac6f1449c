/*
 * Opens the analyzer chosen by --device, using the identification bytes taken from the settings
 * store, and prints one JSON object on standard output. That object holds the open status and,
 * once the device opens, its version, calibration, current-mode flag and one fresh status reading.
 * A query that fails leaves its keys out and marks the probe incomplete. An incomplete probe exits
 * with 1, and the stopped-answering line on standard error appears only when the device had
 * opened.
 */
#include "app/ProbeCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "control/CDravikApp.h"
#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/UsbBackend.h"

int ProbeCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("probe"));
    std::string error;
    // Parsing starts at argv[2], past the program and the word "probe". When Answered() is true,
    // the parser has already dealt with the command line, so the command ends with 0 without
    // touching any device.
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    if (!args.Positional().empty()) return args.UsageError("unexpected argument " + args.Positional().front());
    SteadyClock clock;
    // The backend is made from --device, which defaults to "usb"; if it cannot be made, its
    // message is reported as a usage error.
    auto backend = UsbBackend::Create(args.Value("--device", "usb"), clock, {}, error);
    if (!backend) return args.UsageError(error);

    // The identification bytes the program itself would send.
    QtSettingsStore settings;
    AnalyzerDevice device(backend->Library(), clock, DeviceIdentity::kProductString,
                          DeviceIdentity::kVersionString, CDravikApp::IdentificationBytes(settings));
    std::int32_t status = 0;
    // The status is printed even when opening fails, so the JSON always carries "openStatus".
    const bool opened = device.GetOpenStatus(&status);

    JsonWriter json;
    json.BeginObject().Key("openStatus").Int(status);
    // A device that did not open gives an object with only "openStatus" and exit 1, with nothing
    // on standard error.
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
        // The buffer starts zeroed and its full size is passed, so "calibDate" is printed from a
        // buffer that starts terminated.
        char date[256] = {};
        if (device.GetCalibrationInfo(deviceSerial, calibSerial, date, sizeof date)) {
            json.Key("deviceSerial").Int(deviceSerial).Key("calibSerial").Int(calibSerial);
            json.Key("calibDate").String(date);
        } else {
            complete = false;
        }
        // Written whenever the device opened, whether or not the status read below works.
        json.Key("daCurrentMode").Bool(device.IsDaCurrentMode());
        if (device.ReadStatus()) {
            // The range is read after AutoRange, so it is the range that call left in place.
            device.AutoRange();
            json.Key("range").Int(device.GetVoltageRange());
            // The readings are worked out in single precision, from the
            // analyzer's calibration.
            json.Key("volts").Single(device.GetBatteryVolts());
            // As the readout panel shows it: an idle load's offset reads as 0,
            // never below; the decoded value beside it.
            const double amps = device.GetCurrentAmps();
            // A decoded -0.02 A prints as "amps": 0 and "rawAmps": -0.02.
            json.Key("amps").Single(amps > 0 ? amps : 0.0);
            json.Key("rawAmps").Single(amps);
            json.Key("internalTempC").Single(device.GetInternalTempC());
            json.Key("probeCount").Int(device.GetProbeCount());
            json.Key("outputs").Int(device.GetOutputBits());
        } else {
            complete = false;
        }
    }
    json.EndObject();
    std::cout << json.Text() << std::endl;
    // Closed only after the JSON is out, so a failing close cannot hide what was read.
    device.Close();
    if (opened && !complete) std::cerr << "dravik-cli probe: the analyzer stopped answering.\n";
    return complete ? 0 : 1;
}
