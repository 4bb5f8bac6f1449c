#pragma once

#include <cstdint>
#include <string>

#include "device/DeviceIdentity.h"

class Clock;
class UsbLibrary;

// What the guardian does once the program has died during a test: it opens
// the analyzer as the program does, switches the load and the test LED off,
// runs the fan on as after any test, and leaves a note of what it did.
class GuardianTakeover {
public:
    struct Options {
        DeviceIdentity::IdentificationBytes ident = DeviceIdentity::kIdentificationBytes;
        int runOnSeconds = 180;
        // How long the analyzer may take to come free of the dead program.
        std::int64_t retryMs = 30000;
        std::int64_t retryIntervalMs = 200;
        // Then, for an analyzer that stays away (unplugged, say, or silent):
        // an attempt every few seconds for a day, as it may come back with
        // its load still set.
        std::int64_t laterMs = 24LL * 3600 * 1000;
        std::int64_t laterIntervalMs = 5000;
    };

    GuardianTakeover(UsbLibrary& usb, Clock& clock, Options options);

    // The load to 0 A, LED 1 and LED 2 off, the fan on; true when the
    // analyzer confirmed 0 A. Retries while the analyzer is held or silent.
    bool SwitchOff();
    // The same, at the later pace, once SwitchOff has given up.
    bool KeepTrying();
    // After the run-on: the fan off, unless someone else holds the analyzer.
    void EndRunOn();
    // The one line that tells the user what happened, for `wallSeconds`,
    // when the program was found gone.
    static std::string Note(bool switchedOff, std::int64_t wallSeconds);

private:
    bool TryFor(std::int64_t forMs, std::int64_t everyMs);

    UsbLibrary& m_usb;
    Clock& m_clock;
    Options m_options;
};
