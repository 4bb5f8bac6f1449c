#pragma once

#include <cstddef>
#include <cstdint>

// Frame sizes, command codes, output bits and the status report layout.
namespace DeviceProtocol {

inline constexpr std::size_t kFrameSize = 18;
inline constexpr std::size_t kReportSize = 48;
inline constexpr std::uint8_t kChecksumSeed = 0xAA;

enum Command : std::uint8_t {
    kIdentify = 1,
    kOutputsOn = 3,
    kOutputsOff = 4,
    kSetDac = 5,
};

enum OutputBit : std::uint8_t {
    kFan = 0x04,
    kLed1 = 0x08,  // connected
    kLed2 = 0x20,  // test running
};
inline constexpr std::uint8_t kOutputMask = 0x2c;

inline constexpr std::uint8_t kSequenceValid = 0x80;

// Offsets inside the 48-byte status report.
namespace Report {
inline constexpr std::size_t kOutputs = 0;
inline constexpr std::size_t kDacEcho = 1;
inline constexpr std::size_t kCurrent = 3;
inline constexpr std::size_t kVolts10 = 5;
inline constexpr std::size_t kInternalTemp = 7;
inline constexpr std::size_t kProbe = 9;
inline constexpr std::size_t kAux = 11;
inline constexpr std::size_t kVolts5 = 13;
inline constexpr std::size_t kVolts50 = 15;
inline constexpr std::size_t kDeviceSerial = 19;
inline constexpr std::size_t kCalibSerial = 21;
inline constexpr std::size_t kCalibDate = 23;
inline constexpr std::size_t kCalibTime = 25;
inline constexpr std::size_t kCal5 = 27;
inline constexpr std::size_t kCal10 = 29;
inline constexpr std::size_t kCal50 = 31;
inline constexpr std::size_t kTempOffset = 33;
inline constexpr std::size_t kLineAGain = 35;
inline constexpr std::size_t kLineAOffset = 37;
inline constexpr std::size_t kLineBGain = 39;  // also the DAC slope word, read signed
inline constexpr std::size_t kLineBOffset = 41;  // also the DAC offset
inline constexpr std::size_t kVersionMajor = 43;
inline constexpr std::size_t kVersionMinor = 44;
inline constexpr std::size_t kModuleVersion = 45;
inline constexpr std::size_t kSequence = 46;
inline constexpr std::size_t kChecksum = 47;
}  // namespace Report

// An ADC word carries the converter count in its upper 12 bits.
inline constexpr int kAdcShift = 4;

// XOR of the covered bytes into the seed 0xAA.
inline std::uint8_t Checksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint8_t sum = kChecksumSeed;
    for (std::size_t i = 0; i < count; ++i) sum ^= bytes[i];
    return sum;
}

inline std::uint16_t Word(const std::uint8_t* report, std::size_t offset) {
    return static_cast<std::uint16_t>(report[offset] | (report[offset + 1] << 8));
}

inline void PutWord(std::uint8_t* report, std::size_t offset, std::uint16_t value) {
    report[offset] = static_cast<std::uint8_t>(value & 0xff);
    report[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace DeviceProtocol
