/*
 * Opens the analyzer afresh on each attempt and, once one answers as the test's own, sets it to 0
 * A and clears its outputs. TryFor is the one loop; SwitchOff and KeepTrying differ only in how
 * long and how often it runs. SwitchOffAndSay chains the two and hands each outcome to the
 * caller's function as soon as it is known. EndRunOn later turns off the fan that a switch-off
 * with a run-on leaves running, and Note turns what happened into the user's one line.
 */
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

// The caller hears false at most once, when the quick tries give up, and true at most once, when
// the load is off; a load never reached gives only the false.
bool GuardianTakeover::SwitchOffAndSay(const std::function<void(bool)>& say) {
    bool off = SwitchOff();
    if (!off) {
        // Said now, and tried on: the analyzer may come back with its load on.
        say(false);
        off = KeepTrying();
    }
    if (off) say(true);
    return off;
}

// At least one attempt is made even when forMs is 0, as the deadline is checked only after a try;
// with the defaults, SwitchOff sleeps 200 ms between tries for about 30 s.
bool GuardianTakeover::TryFor(std::int64_t forMs, std::int64_t everyMs) {
    const std::int64_t until = m_clock.ElapsedMs() + forMs;
    for (;;) {
        // A new device each pass, so an analyzer the dead program still held can be opened once it
        // lets go.
        AnalyzerDevice device(m_usb, m_clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString,
                              m_options.ident);
        // Another analyzer where the test's was (re-plugged, say) is not ours to touch.
        const bool ours = device.GetOpenStatus() &&
                          (m_options.deviceSerial == 0 || device.GetDeviceSerial() == m_options.deviceSerial);
        // Only a confirmed 0 A counts; the output calls after it are not checked.
        if (ours && device.SetCurrentDac(0)) {
            // With a run-on the fan is kept on and only the LEDs go off; with runOnSeconds 0, as
            // the system guardian asks, the fan goes off too.
            if (m_options.runOnSeconds > 0) {
                device.ClearOutputs(P::kLed2 | P::kLed1);
                device.SetOutputs(P::kFan);
            } else {
                device.ClearOutputs(P::kLed2 | P::kLed1 | P::kFan);
            }
            device.Close();
            return true;
        }
        // Closed before the wait, so the analyzer is not held between tries.
        device.Close();
        if (m_clock.ElapsedMs() >= until) return false;
        m_clock.SleepMs(static_cast<std::uint32_t>(everyMs));
    }
}

void GuardianTakeover::EndRunOn() {
    if (m_options.runOnSeconds <= 0) return;
    // Blocks for the whole run-on: 180 s by default, 180000 ms.
    m_clock.SleepMs(static_cast<std::uint32_t>(m_options.runOnSeconds) * 1000);
    AnalyzerDevice device(m_usb, m_clock, DeviceIdentity::kProductString, DeviceIdentity::kVersionString,
                          m_options.ident);
    // Only the fan is cleared, and without the serial check of TryFor; an analyzer that does not
    // open is left as it is.
    if (device.GetOpenStatus()) device.ClearOutputs(P::kFan);
    device.Close();
}

std::string GuardianTakeover::Note(const Happening& happening, bool switchedOff) {
    // "%x %X" is the locale's date and time; `stopped` is made even when 0, but only the events
    // that name a stop use it.
    const std::string when = FormatLocalTime(happening.wallSeconds, "%x %X");
    const std::string stopped = FormatLocalTime(happening.stoppedSeconds, "%x %X");
    std::string what;
    // AllGone replaces this ending, as the system guardian's takeover has no run-on and clears
    // every output, not the LED alone.
    const char* done = switchedOff ? "set the Ardan device to 0 A and switched its test LED off."
                                   : "could not reach the Ardan device. Please check that its load is off.";
    switch (happening.event) {
        case Event::Died:
            what = "The program ended during a test at " + when + "; its guardian ";
            break;
        case Event::Hung:
            // A stoppedSeconds of 0 means the program was ended while the test still ran.
            what = happening.stoppedSeconds == 0
                       ? "The program stopped answering during a test; it was ended at " + when + " and its guardian "
                       : "The program stopped answering after its test stopped at " + stopped +
                             " without the Ardan device confirming 0 A; it was ended at " + when + " and its guardian ";
            break;
        case Event::LeftOn:
            what = "The test stopped at " + stopped + " without the Ardan device confirming 0 A, and the program "
                   "ended at " + when + "; its guardian ";
            break;
        case Event::AllGone:
            what = "The program and its guardian ended at " + when +
                   " while the Ardan device could still draw current; the system guardian ";
            done = switchedOff ? "set it to 0 A and switched its outputs off."
                               : "could not reach it. Please check that its load is off.";
            break;
    }
    return what + done;
}
