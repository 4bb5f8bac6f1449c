#pragma once

#include <cstdint>
#include <functional>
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
        // 0: no run-on, the fan goes off with the LEDs.
        int runOnSeconds = 180;
        // The analyzer of the test by the serial of its reports; an analyzer
        // that reports another is left alone. 0: whichever the transport finds.
        std::int32_t deviceSerial = 0;
        // How long the analyzer may take to come free of the dead program.
        std::int64_t retryMs = 30000;
        std::int64_t retryIntervalMs = 200;
        // Then, for an analyzer that stays away (unplugged, say, or silent):
        // an attempt every few seconds for a day, as it may come back with
        // its load still set.
        std::int64_t laterMs = 24LL * 3600 * 1000;
        std::int64_t laterIntervalMs = 5000;
    };

    // What the guardian found, for its note.
    enum class Event {
        Died,      // the link closed during a test
        Hung,      // the program stopped answering and was ended
        LeftOn,    // the program ended after a stop whose 0 A was not confirmed
        AllGone,   // the program and its own guardian ended (the system guardian)
    };
    struct Happening {
        Event event = Event::Died;
        std::int64_t wallSeconds = 0;     // when the program ended, or was ended
        // When a stop whose 0 A was not confirmed came (LeftOn, Hung); 0: none.
        std::int64_t stoppedSeconds = 0;
    };

    GuardianTakeover(UsbLibrary& usb, Clock& clock, Options options);

    // The load to 0 A, LED 1 and LED 2 off, the fan on; true when the
    // analyzer confirmed 0 A. Retries while the analyzer is held or silent.
    bool SwitchOff();
    // The same, at the later pace, once SwitchOff has given up.
    bool KeepTrying();
    // SwitchOff, then KeepTrying should that give up; `say` hears each
    // outcome as it is known (false: not reached yet, true: off). True
    // when the load is off.
    bool SwitchOffAndSay(const std::function<void(bool)>& say);
    // After the run-on: the fan off, unless someone else holds the analyzer.
    void EndRunOn();
    // The one line that tells the user what happened and what was done.
    static std::string Note(const Happening& happening, bool switchedOff);

private:
    bool TryFor(std::int64_t forMs, std::int64_t everyMs);

    UsbLibrary& m_usb;
    Clock& m_clock;
    Options m_options;
};
