#include "platform/unattended/GuardianTakeover.h"

#include "data/TextFormat.h"
#include "device/AnalyzerDevice.h"
#include "device/Clock.h"
#include "device/DeviceProtocol.h"

namespace P = DeviceProtocol;

GuardianTakeover::GuardianTakeover(UsbLibrary& usb, Clock& clock, Options options)
    : m_usb(usb), m_clock(clock), m_options(options) {}

bool GuardianTakeover::SwitchOff() { return TryFor(m_options.retryMs, m_options.retryIntervalMs); }

bool GuardianTakeover::KeepTrying() { return TryFor(m_options.laterMs, m_options.laterIntervalMs); }

bool GuardianTakeover::TryFor(std::int64_t forMs, std::int64_t everyMs) {
    const std::int64_t until = m_clock.ElapsedMs() + forMs;
    for (;;) {
        AnalyzerDevice device(m_usb, m_clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString,
                              m_options.ident);
        if (device.GetOpenStatus() && device.SetCurrentDac(0)) {
            device.ClearOutputs(P::kLed2 | P::kLed1);
            device.SetOutputs(P::kFan);
            device.Close();
            return true;
        }
        device.Close();
        if (m_clock.ElapsedMs() >= until) return false;
        m_clock.SleepMs(static_cast<std::uint32_t>(everyMs));
    }
}

void GuardianTakeover::EndRunOn() {
    m_clock.SleepMs(static_cast<std::uint32_t>(m_options.runOnSeconds) * 1000);
    AnalyzerDevice device(m_usb, m_clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString,
                          m_options.ident);
    if (device.GetOpenStatus()) device.ClearOutputs(P::kFan);
    device.Close();
}

std::string GuardianTakeover::Note(bool switchedOff, std::int64_t wallSeconds) {
    const std::string when = FormatLocalTime(wallSeconds, "%x %X");
    return switchedOff ? "The program ended during a test at " + when +
                             "; its guardian set the Ardan device to 0 A and switched its test LED off."
                       : "The program ended during a test at " + when +
                             "; its guardian could not reach the Ardan device. Please check that its load is off.";
}
