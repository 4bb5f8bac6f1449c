/*
 * Reads and writes whole files as raw bytes, and turns spaced hex text into bytes.
 */
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Small helpers for tests that read and write whole files.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// "01 00 0A" to bytes.
inline std::string Hex(const std::string& text) {
    std::string bytes;
    // Spaces are skipped and every other two characters become one byte. A lone trailing digit is
    // ignored, and non-hex text makes stoi throw.
    for (std::size_t i = 0; i + 1 < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        bytes.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return bytes;
}
