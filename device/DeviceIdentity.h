#pragma once

#include <array>
#include <cstdint>

// What the program and the analyzer's firmware agree on.
namespace DeviceIdentity {

inline constexpr const char* kProductString = "FNM Ardan";
inline constexpr const char* kVersionString = "4.10";

// Bytes 1 to 4 of the identify command; the firmware answers nothing else.
inline constexpr std::array<std::uint8_t, 4> kIdentificationBytes = {0x5A, 0xA5, 0x3C, 0xC3};

inline constexpr std::uint32_t kTimeoutMs = 1000;

}  // namespace DeviceIdentity
