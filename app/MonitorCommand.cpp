#include "app/MonitorCommand.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/ArgumentParser.h"
#include "device/AnalyzerDevice.h"
#include "device/Conversions.h"
#include "device/DeviceIdentity.h"
#include "platform/time/SteadyClock.h"
#include "platform/usb/UsbBackend.h"

namespace {

constexpr const char* kUsage = "usage: dravik-cli monitor [--device URI] [--seconds N]\n";

}  // namespace

int MonitorCommand::Run(int argc, char** argv) {
    ArgumentParser args({"--device", "--seconds"}, {});
    std::string error;
    char* end = nullptr;
    const bool parsed = args.Parse(argc, argv, 2, error);
    if (parsed && args.Answered("dravik-cli monitor", kUsage)) return 0;
    const std::string secondsText = parsed ? args.Value("--seconds", "5") : "";
    const long seconds = std::strtol(secondsText.c_str(), &end, 10);
    if (!error.empty() || !args.Positional().empty() || secondsText.empty() || *end != '\0' ||
        seconds < 1) {
        std::cerr << "dravik-cli monitor: " << (error.empty() ? "bad arguments" : error) << "\n" << kUsage;
        return 2;
    }
    SteadyClock clock;
    auto backend = UsbBackend::Create(args.Value("--device", "usb"), clock, {}, error);
    if (!backend) {
        std::cerr << "dravik-cli monitor: " << error << "\n";
        return 2;
    }
    AnalyzerDevice device(backend->Library(), clock, DeviceIdentity::kProductString,
                          DeviceIdentity::kVersionString);
    std::int32_t status = 0;
    if (!device.GetOpenStatus(&status)) {
        std::cerr << "dravik-cli monitor: the analyzer was not found (open status " << status << ").\n";
        device.Close();
        return 1;
    }
    int failures = 0;
    for (long tick = 1; tick <= seconds * 10; ++tick) {
        const std::uint32_t started = clock.TickMs();
        if (device.ReadStatus()) device.AutoRange();
        else ++failures;
        if (tick % 10 == 0) {
            double f = 0, c = 0;
            char battery[16] = "-";
            if (ProbeCountToTemp(device.GetProbeCount(), f, c)) std::snprintf(battery, sizeof battery, "%.1f C", c);
            char line[160];
            std::snprintf(line, sizeof line,
                          "%3lds  range %d  %6.2f V  %6.2f A  device %5.1f C  battery %s  outputs 0x%02x",
                          tick / 10, device.GetVoltageRange(), device.GetBatteryVolts(),
                          device.GetCurrentAmps(), device.GetInternalTempC(), battery,
                          device.GetOutputBits());
            std::cout << line << std::endl;
        }
        const std::uint32_t spent = clock.TickMs() - started;
        if (spent < 100) clock.SleepMs(100 - spent);
    }
    device.Close();
    if (failures) std::cerr << "dravik-cli monitor: " << failures << " polls got no answer.\n";
    return 0;
}
