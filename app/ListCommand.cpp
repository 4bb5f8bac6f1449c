/*
 * Lists the USB analyzers as one JSON object on standard output. Each libusb device path is tried
 * in turn: a transport is made for it, and an AnalyzerDevice is opened through it with the
 * identification bytes from the settings. The open status then decides whether the device is
 * listed and what is reported about it.
 */
#include "app/ListCommand.h"

#include <iostream>

#include "app/ArgumentParser.h"
#include "app/JsonWriter.h"
#include "app/ProgramOptions.h"
#include "control/CDravikApp.h"
#include "device/AnalyzerDevice.h"
#include "device/DeviceIdentity.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/LibUsbLibrary.h"
#include "platform/usb/UsbBackend.h"

int ListCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("list"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    if (!args.Positional().empty()) return args.UsageError("unexpected argument " + args.Positional().front());
    SteadyClock clock;
    // The identification bytes the program itself would send.
    QtSettingsStore settings;
    const DeviceIdentity::IdentificationBytes ident = CDravikApp::IdentificationBytes(settings);
    JsonWriter json;
    json.BeginObject().Key("analyzers").BeginArray();
    // Counts only the listed devices, so the indices run 0, 1, 2 without gaps where a path was
    // skipped.
    int index = 0;
    // Each device is opened on its own, as "usb:PATH" would open it; one that
    // another program holds is listed with its open status and no report.
    for (const std::string& path : LibUsbLibrary().DevicePaths()) {
        if (!LibUsbLibrary::IsDevicePath(path)) continue;  // a root hub
        auto backend = UsbBackend::Create("usb:" + path, clock, {}, error);
        // A path the backend cannot open is skipped, and its `error` is not reported.
        if (!backend) continue;
        AnalyzerDevice device(backend->Library(), clock, DeviceIdentity::kProductString,
                              DeviceIdentity::kVersionString, ident);
        std::int32_t status = 0;
        device.GetOpenStatus(&status);
        if (status == 1) continue;  // not an analyzer
        json.BeginObject().Key("index").Int(index++).Key("path").String(path);
        std::int32_t deviceSerial = 0, calibSerial = 0;
        char date[64] = {};
        // Serial and calibration date are given only for open status 0 with a successful
        // calibration read; every other listed device gets nulls.
        if (status == 0 && device.GetCalibrationInfo(deviceSerial, calibSerial, date, sizeof date))
            json.Key("deviceSerial").Int(deviceSerial).Key("calibDate").String(date);
        else
            json.Key("deviceSerial").Null().Key("calibDate").Null();
        json.Key("openStatus").Int(status).EndObject();
        device.Close();
    }
    json.EndArray().EndObject();
    std::cout << json.Text() << std::endl;
    // An empty array is still a success, with exit status 0.
    return 0;
}
