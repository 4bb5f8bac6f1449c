/*
 * Turns text bytes into UTF-8. Bytes that already form valid UTF-8 pass as they are; anything else
 * is read as Windows-1252, one byte per character. CutAtCharacter shortens text without splitting
 * a UTF-8 sequence.
 */
#include "data/TextDecoding.h"

namespace {

// 0x80 to 0x9F of the code page; 0 marks the five unassigned bytes.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough because Windows1252 returns values below 0x10000. Example: byte 0xE9
// becomes C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

namespace TextDecoding {

bool IsValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        // Lead bytes C0, C1 and F5 to FF are refused, as are stray continuation bytes. C0 and C1
        // could only start overlong forms, and F5 and up only values past U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) extra = 1, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3, code = c & 0x07;
        else return false;
        // size - i includes the lead byte. Example: a lone C3 at the end gives 1 <= 1, so false.
        if (s.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

char32_t Windows1252(unsigned char byte) {
    // Bytes outside 0x80 to 0x9F, and the five unassigned ones, map to the code point of the same
    // value.
    if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
    return byte;
}

std::string ToUtf8(std::string_view bytes) {
    // Otherwise the whole input is re-read as the code page, including any parts of it that were
    // UTF-8.
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) AppendUtf8(out, Windows1252(static_cast<unsigned char>(ch)));
    return out;
}

std::string_view CutAtCharacter(std::string_view bytes, std::size_t size) {
    if (bytes.size() <= size) return bytes;
    std::size_t cut = size;
    // Backs up only in valid UTF-8; otherwise every byte is a character and the cut stays at size.
    // Example: C3 A9 cut at 1 finds A9 at index 1, so the cut moves to 0 and the result is empty.
    if (IsValidUtf8(bytes))
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    return bytes.substr(0, cut);
}

}  // namespace TextDecoding
