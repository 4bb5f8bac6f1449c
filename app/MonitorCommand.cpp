#include "app/MonitorCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "app/ArgumentParser.h"
#include "app/ProgramOptions.h"
#include "control/CDravikApp.h"
#include "device/AnalyzerDevice.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"
#include "platform/qt/QtSettingsStore.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/UsbBackend.h"

namespace {

constexpr std::int64_t kPollMs = 100;

std::string Line(AnalyzerDevice& device, std::int64_t second, bool fresh) {
    double f = 0, c = 0;
    char battery[16] = "-";
    if (ProbeCountToTemp(device.GetProbeCount(), f, c)) std::snprintf(battery, sizeof battery, "%.1f C", c);
    char line[192];
    std::snprintf(line, sizeof line,
                  "%3llds  range %d  %6.2f V  %6.2f A  device %5.1f C  battery %s  outputs 0x%02x%s",
                  static_cast<long long>(second), device.GetVoltageRange(), device.GetBatteryVolts(),
                  device.GetCurrentAmps(), device.GetInternalTempC(), battery, device.GetOutputBits(),
                  fresh ? "" : "  (no fresh reading)");
    return line;
}

}  // namespace

int MonitorCommand::Run(int argc, char** argv) {
    ArgumentParser args(*ProgramOptions::CliCommand("monitor"));
    std::string error;
    if (!args.Parse(argc, argv, 2, error)) return args.UsageError(error);
    if (args.Answered()) return 0;
    if (!args.Positional().empty()) return args.UsageError("unexpected argument " + args.Positional().front());
    const auto seconds = static_cast<std::int64_t>(args.Number("--seconds", 5));
    SteadyClock clock;
    auto backend = UsbBackend::Create(args.Value("--device", "usb"), clock, {}, error);
    if (!backend) return args.UsageError(error);
    // The identification bytes the program itself would send.
    QtSettingsStore settings;
    AnalyzerDevice device(backend->Library(), clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString,
                          CDravikApp::IdentificationBytes(settings));
    std::int32_t status = 0;
    if (!device.GetOpenStatus(&status)) {
        std::cerr << "dravik-cli monitor: the analyzer was not found (open status " << status << ").\n";
        device.Close();
        return 1;
    }
    // By the clock: a poll that waits for an analyzer that does not answer
    // does not stretch the seconds asked for, and a line without a fresh
    // reading since the one before says so.
    const std::int64_t start = clock.ElapsedMs();
    const std::int64_t end = start + seconds * 1000;
    std::int64_t polls = 0, failures = 0, shown = 0;
    bool fresh = false;
    for (std::int64_t now = start; now < end; now = clock.ElapsedMs()) {
        ++polls;
        if (device.ReadStatus()) {
            device.AutoRange();
            fresh = true;
        } else {
            ++failures;
        }
        now = clock.ElapsedMs();
        const std::int64_t second = std::min((now - start) / 1000, seconds);
        if (second > shown) {
            std::cout << Line(device, second, fresh) << std::endl;
            shown = second;
            fresh = false;
        }
        // Ten polls a second, on the tenths since the start; a late one
        // goes on from the next tenth rather than running the missed ones.
        const std::int64_t next = std::min(start + ((now - start) / kPollMs + 1) * kPollMs, end);
        if (next > now) clock.SleepMs(static_cast<std::uint32_t>(next - now));
    }
    if (shown < seconds) std::cout << Line(device, seconds, fresh) << std::endl;
    device.Close();
    if (failures == 0) return 0;
    std::cerr << "dravik-cli monitor: " << failures << " of " << polls << " polls got no answer.\n";
    return 1;
}
