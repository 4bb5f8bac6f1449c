/*
 * Converts the four identification bytes between text and bytes. Parsing walks the text two hex
 * digits at a time and skips separators, and formatting writes upper-case hex pairs separated by
 * blanks.
 */
#include "device/DeviceIdentity.h"

#include <cctype>
#include <cstdio>

namespace DeviceIdentity {

bool ParseIdentificationBytes(const std::string& text, IdentificationBytes& bytes) {
    IdentificationBytes parsed{};
    std::size_t count = 0;
    std::size_t i = 0;
    const auto separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == ':'; };
    while (i < text.size()) {
        if (separator(text[i])) {
            ++i;
            continue;
        }
        // Refuses a fifth pair, a lone digit at the end, or any other character. Separators are
        // optional, so "5AA53CC3" also parses as four bytes.
        if (count == parsed.size() || i + 1 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
            return false;
        parsed[count++] = static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16));
        i += 2;
    }
    // Fewer than four pairs fail too, and bytes is left untouched on every failure.
    if (count != parsed.size()) return false;
    bytes = parsed;
    return true;
}

std::string FormatIdentificationBytes(const IdentificationBytes& bytes) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X %02X", bytes[0], bytes[1], bytes[2], bytes[3]);
    return text;
}

}  // namespace DeviceIdentity
