#pragma once

// The program's messages, by string id.
namespace AppMessages {

inline constexpr const char* k129 =
    "The measured battery voltage is close to zero.\n\nBe sure the battery is connected before starting the test.";
inline constexpr const char* k130 =
    "The measured battery voltage is already at or below the test cutoff voltage.\n\nCheck to be sure that the "
    "test parameters are correct, and that the battery is not discharged.";
inline constexpr const char* k131 =
    "The Test Amps you specified would exceed the rating of the Ardan device.\n\nFor this battery, please choose "
    "a lower Test Amps value.";
inline constexpr const char* k132 =
    "The Ardan tried to turn on the fan, but the fan does not seem to have started.\n\nPlease double-check the "
    "connection between the PC and the device.";
inline constexpr const char* k133 =
    "The Test Amps you specified is higher than the recommended peak current for a battery of this type and "
    "capacity.  The recommended peak current is %1.\n\nDo you want to use the selected Test Amps anyway?";
inline constexpr const char* k134 =
    "The measured voltage of this battery is much higher than the battery voltage you specified.\n\nPlease check "
    "and adjust the settings before beginning the test.";
inline constexpr const char* k135 =
    "The test has been stopped because the internal temperature of the Ardan device is too high.\n\nPlease allow "
    "the device to cool off before re-testing.";
inline constexpr const char* k136 =
    "The test cannot be started because the internal temperature of the Ardan device is too high.\n\nPlease allow "
    "the device to cool off before re-testing.";
inline constexpr const char* k137 =
    "The test cannot be started because the Ardan device was not detected.\n\nCheck to be sure the device is "
    "connected and its driver is properly installed.";
inline constexpr const char* k138 =
    "The Test Amps you specified is below the minimum value for the Ardan device.\n\nPlease choose a value of %1 "
    "or above.";
inline constexpr const char* k139 = "The Help system is not available.";
inline constexpr const char* k140 =
    "The test cannot be started becuase no Test Name was provided.\n\nPlease type a name for the new test in the "
    "Test Name box, then re-start the test.";
inline constexpr const char* k141 =
    "The Test Amps you specified is higher than 20, but the battery voltage is presently less than 3 volts.\n\n"
    "Testing at high discharge rates is limited due to Ardan internal resistance,\nbattery voltage and "
    "impedance.\n\nDo you want to use the selected Test Amps anyway?";
inline constexpr const char* k142 =
    "The test has been stopped because the specified battery temperature limit has been reached.";
// A start without a battery type would have no type to check against.
inline constexpr const char* kNoBatteryType =
    "The test cannot be started because no Battery Type was selected.\n\nPlease choose the type of the battery "
    "in the Battery Type box, then re-start the test.";

inline constexpr const char* kSingleInstance =
    "Another instance of this program is already running.  Please close the other instance of the program first.";

inline constexpr const char* kDeviceNotFound = "Device not found";
inline constexpr const char* kUnknownReason = "Unknown reason";
inline constexpr const char* kNotConnected = "not connected";

}  // namespace AppMessages
