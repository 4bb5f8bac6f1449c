/*
 * Texts the program shows in message boxes, the status bar and test-end notices. %1 and %2 are
 * placeholders that callers fill with FillPlaceholders, usually with a number already formatted.
 * Start refusals are shown with the Exclamation icon, and stops with the Stop icon.
 */
#pragma once

// The program's messages, by string id.
namespace AppMessages {

// StartTest refuses with this when the last voltage reading is below 0.1 V or is not a number.
inline constexpr const char* k129 =
    "The measured battery voltage is close to zero.\n\nBe sure the battery is connected before starting the test.";
// Shown when the voltage is at or below the cutoff from the bar; an equal voltage is refused too.
inline constexpr const char* k130 =
    "The measured battery voltage is already at or below the test cutoff voltage.\n\nCheck to be sure that the "
    "test parameters are correct, and that the battery is not discharged.";
// Shown when the test amps exceed the maximum amps, or when voltage times amps exceeds the power
// limit for the capacity: the device maximum up to 1 Ah, 125 W up to 3.5 Ah, 100 W above that.
inline constexpr const char* k131 =
    "The Test Amps you specified would exceed the rating of the Ardan device.\n\nFor this battery, please choose "
    "a lower Test Amps value.";
// FinishStart shows this when the poll made after switching the fan on does not report the fan
// running; no test is added.
inline constexpr const char* k132 =
    "The Ardan tried to turn on the fan, but the fan does not seem to have started.\n\nPlease double-check the "
    "connection between the PC and the device.";
// A Yes/No question; %1 is the type's peak current with one decimal. A No, or a state that changed
// while the box was open, ends the start.
inline constexpr const char* k133 =
    "The Test Amps you specified is higher than the recommended peak current for a battery of this type and "
    "capacity.  The recommended peak current is %1.\n\nDo you want to use the selected Test Amps anyway?";
// Shown when the battery voltage times the over-voltage factor is below the measured voltage.
inline constexpr const char* k134 =
    "The measured voltage of this battery is much higher than the battery voltage you specified.\n\nPlease check "
    "and adjust the settings before beginning the test.";
// The test is stopped with this text when the device's internal temperature is too high.
inline constexpr const char* k135 =
    "The test has been stopped because the internal temperature of the Ardan device is too high.\n\nPlease allow "
    "the device to cool off before re-testing.";
// Refused when the internal temperature is not below the configured maximum, a reading that is not
// a number included.
inline constexpr const char* k136 =
    "The test cannot be started because the internal temperature of the Ardan device is too high.\n\nPlease allow "
    "the device to cool off before re-testing.";
// Also shown by StillStartable when the device goes away while a question is open.
inline constexpr const char* k137 =
    "The test cannot be started because the Ardan device was not detected.\n\nCheck to be sure the device is "
    "connected and its driver is properly installed.";
// %1 is the device minimum with two decimals. The check is skipped in DA current mode.
inline constexpr const char* k138 =
    "The Test Amps you specified is below the minimum value for the Ardan device.\n\nPlease choose a value of %1 "
    "or above.";
// Shown when the help system cannot be reached.
inline constexpr const char* k139 = "The Help system is not available.";
// Checked before the device and the voltage, so it is the first refusal a start can meet after a
// measurement in progress.
inline constexpr const char* k140 =
    "The test cannot be started becuase no Test Name was provided.\n\nPlease type a name for the new test in the "
    "Test Name box, then re-start the test.";
// Asked only when the voltage is below 3 V and the test amps are above 20. Yes lets the start go
// on if it is still startable.
inline constexpr const char* k141 =
    "The Test Amps you specified is higher than 20, but the battery voltage is presently less than 3 volts.\n\n"
    "Testing at high discharge rates is limited due to Ardan internal resistance,\nbattery voltage and "
    "impedance.\n\nDo you want to use the selected Test Amps anyway?";
// The test is stopped with this text when the battery reaches its temperature limit.
inline constexpr const char* k142 =
    "The test has been stopped because the specified battery temperature limit has been reached.";
// A start without a battery type would have no type to check against.
inline constexpr const char* kNoBatteryType =
    "The test cannot be started because no Battery Type was selected.\n\nPlease choose the type of the battery "
    "in the Battery Type box, then re-start the test.";

// Start with a number that is not a number, or not above zero: such a test
// would command a wrong current or never stop.
inline constexpr const char* kBadTestNumbers =
    "The test cannot be started because the Capacity, Test Amps and Test Cutoff V must be numbers above zero.\n\n"
    "Please correct the test settings, then re-start the test.";
// The load's current reads 0, or far below its setting (a sensor that reads
// low or nothing, a load that does not draw, a bad connection).
inline constexpr const char* kCurrentNotFollowing =
    "The test has been stopped because the current of the Ardan device does not follow its setting: it stayed "
    "below half the Test Amps for 10 seconds.\n\nPlease check the connections and the device before re-testing.";
// Shown on waking, not when going to sleep: OnSleep sets a flag as it stops the test and clears it
// once it has shown the box.
inline constexpr const char* kStoppedForSleep = "The test was stopped because the computer went to sleep.";
// OnAnalyzerLost shows this only if a test was running; it has already started reconnection at a
// fixed interval.
inline constexpr const char* kAnalyzerLost =
    "The test has been stopped because the Ardan device stopped answering. The samples logged so far are kept."
    "\n\nThe program keeps trying to reach the device. Please check its connection to the PC.";

// Measure Internal Resistance (the window's dialog and dravik-cli ir).
inline constexpr const char* kMeasureDuringTest =
    "The internal resistance cannot be measured while a test runs.\n\nStop the test first.";
// StartTest refuses with this while the meter is busy, before any other check.
inline constexpr const char* kMeasureBusy =
    "The internal resistance is being measured; the test can start once the measurement is over.";
// The measurement's counterpart of the device-not-detected start refusal.
inline constexpr const char* kMeasureNoAnalyzer =
    "The internal resistance cannot be measured because the Ardan device was not detected.\n\nCheck to be sure "
    "the device is connected and its driver is properly installed.";
// The measurement's own wording of the near-zero voltage check.
inline constexpr const char* kMeasureNoBattery =
    "The measured battery voltage is close to zero.\n\nBe sure the battery is connected before measuring.";
// A measurement needs both currents as numbers, the low one 0 A or above and the high one above
// it.
inline constexpr const char* kMeasureBadCurrents =
    "The high current must be a number above zero and above the low current, and the low current 0 A or above.";
// %1 is the measured voltage and %2 the device limit.
inline constexpr const char* kMeasureOverVoltage =
    "The measured battery voltage (%1 V) is above what the Ardan device takes (%2 V).\n\nDisconnect the "
    "battery.";
// %1 is the device's current rating, and %2 its power rating at the battery's voltage.
inline constexpr const char* kMeasureOverRating =
    "The high current would exceed the rating of the Ardan device (%1 A, and %2 W at this battery's voltage)."
    "\n\nPlease choose a lower current.";
// %1 is the device's minimum current; 0 A is allowed as well.
inline constexpr const char* kMeasureBelowMinimum =
    "The currents must be 0 A or at least the minimum of the Ardan device, %1 A.";
// The measurement's counterpart of the over-temperature start refusal.
inline constexpr const char* kMeasureTooHot =
    "The internal resistance cannot be measured because the internal temperature of the Ardan device is too "
    "high.\n\nPlease allow the device to cool off first.";
// %1 is the reason the guardian could not be armed.
inline constexpr const char* kMeasureNoGuardian =
    "The measurement runs without its guardian (%1): if the program ends unexpectedly, the load stays on.";
// Passed to the meter's Cancel on sleep, on shutdown and on a stop for any reason except a lost
// device.
inline constexpr const char* kMeasureStopped = "The measurement was stopped before it was over.";
// The device did not confirm the current it was set to during the measurement.
inline constexpr const char* kMeasureNotTaken = "The Ardan device did not confirm the current it was set to.";
// StopTest passes this to the meter's Cancel when the stop reason is a lost device.
inline constexpr const char* kMeasureLost = "The Ardan device stopped answering during the measurement.";
// The device did not echo the 0 A at the end of the measurement.
inline constexpr const char* kMeasureOffUnconfirmed =
    "The Ardan device did not confirm that its current is back at 0 A.";
// No rise in current between the low and high steps, so no resistance can be derived.
inline constexpr const char* kMeasureNoStep =
    "The measured current did not rise from the low to the high step: no resistance can be worked out.";
// The voltage did not fall measurably under the high current.
inline constexpr const char* kMeasureNoFall =
    "The battery's voltage did not fall measurably under the high current: its resistance is below what the "
    "Ardan device resolves at these currents.\n\nPlease choose a higher current.";

// Status bar news.
inline constexpr const char* kReconnecting =
    "The Ardan device stopped answering; trying to reach it again every few seconds.";
// ZeroUnconfirmed shows this; ConfirmLoadOff resends 0 A while the test is stopped and no send is
// in flight.
inline constexpr const char* kZeroUnconfirmed =
    "The Ardan device has not confirmed that its current is 0 A; it is told again every second.";
// LoadIsOff shows this only if the unconfirmed message had been shown before.
inline constexpr const char* kZeroConfirmed = "The Ardan device has confirmed that its current is 0 A.";
// Takes precedence over the zero-confirmed message when a reconnection's first 0 A is the one
// confirmed.
inline constexpr const char* kReconnected = "The Ardan device answers again; its current is set to 0 A.";
// %1 is how long the computer slept during the test.
inline constexpr const char* kSlept = "The computer slept for %1 during the test; the elapsed time includes it.";
// %1 is the guardian's reason. FinishStart shows it in a box after the test is set running;
// KeepGuardianWatching shows it in the status bar when a replacement fails.
inline constexpr const char* kNoGuardian =
    "The test runs without its guardian (%1): if the program ends unexpectedly, the load stays on.";
// KeepGuardianWatching shows this after arming a new guardian in place of one that is no longer
// watching.
inline constexpr const char* kGuardianReplaced =
    "The test's guardian ended during the test; a new one watches it now.";
// %1 is why StartRecording failed; the test runs on without a recording.
inline constexpr const char* kNotRecorded =
    "The test is not recorded (%1): if the program ends unexpectedly, its samples are lost.";
// Shown at most once per program run, through the sleep-warned flag.
inline constexpr const char* kNoSleepInhibitor = "Sleep cannot be held off during the test (%1).";
// The reason handed to the power inhibitor's Take while a test runs.
inline constexpr const char* kSleepReason = "A battery test is running";

// Shown when another instance of the program is already running.
inline constexpr const char* kSingleInstance =
    "Another instance of this program is already running.  Please close the other instance of the program first.";

// The status after a disconnect, or after a failed open whose status is 1 or 8.
inline constexpr const char* kDeviceNotFound = "Device not found";
// The status for any other failed open.
inline constexpr const char* kUnknownReason = "Unknown reason";
// What the device information request returns when no device is open.
inline constexpr const char* kNotConnected = "not connected";

// The word when a test stops by itself: "NAME stopped", then what it gave and why.
inline constexpr const char* kEndedSummary = "Test %1 stopped";
// %1 is the amp-hours and %2 the watt-hours, each with two decimals; a space and one of the
// reasons below follow.
inline constexpr const char* kEndedBody = "%1 Ah, %2 Wh.";
// TestCompleted passes this when the test reached its cutoff voltage.
inline constexpr const char* kEndedCutoff = "It reached its cutoff voltage.";
// Test-end reason: the device became too hot.
inline constexpr const char* kEndedDeviceHot = "The Ardan device became too hot.";
// Test-end reason: the battery reached its temperature limit.
inline constexpr const char* kEndedBatteryHot = "The battery reached its temperature limit.";
// CheckCurrentFollows passes this after stopping the test.
inline constexpr const char* kEndedCurrent = "The current did not follow its setting.";
// OnAnalyzerLost passes this for a test that was running.
inline constexpr const char* kEndedLost = "The Ardan device stopped answering.";

}  // namespace AppMessages
