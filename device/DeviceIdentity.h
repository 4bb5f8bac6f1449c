#pragma once

#include <array>
#include <cstdint>
#include <string>

// What the program and the analyzer's firmware agree on.
namespace DeviceIdentity {

inline constexpr const char* kProductString = "FNM Ardan";
inline constexpr const char* kVersionString = "4.10";

// Bytes 1 to 4 of the identify command; the firmware answers nothing else.
// The settings may name others ([Device] IdentBytes).
using IdentificationBytes = std::array<std::uint8_t, 4>;
inline constexpr IdentificationBytes kIdentificationBytes = {0x5A, 0xA5, 0x3C, 0xC3};

inline constexpr std::uint32_t kTimeoutMs = 1000;

// Four hexadecimal bytes, such as "5A A5 3C C3" (blanks, commas or colons
// between them, or none); false when the text is anything else.
bool ParseIdentificationBytes(const std::string& text, IdentificationBytes& bytes);
std::string FormatIdentificationBytes(const IdentificationBytes& bytes);

}  // namespace DeviceIdentity
