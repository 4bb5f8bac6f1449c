#include "app/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

void JsonWriter::Separate() {
    if (m_bNeedComma) m_text += ',';
    m_bNeedComma = true;
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    m_text += '{';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    m_text += '}';
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    Separate();
    m_text += '[';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    m_text += ']';
    m_bNeedComma = true;
    return *this;
}

JsonWriter& JsonWriter::Key(const std::string& key) {
    Separate();
    Quote(key);
    m_text += ':';
    m_bNeedComma = false;
    return *this;
}

JsonWriter& JsonWriter::String(const std::string& value) {
    Separate();
    Quote(value);
    return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    Separate();
    m_text += std::to_string(value);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    Separate();
    if (!std::isfinite(value)) {
        m_text += "null";
        return *this;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // Shortest text that reads back as the same double.
    for (int precision = 1; precision < 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        if (std::strtod(shorter, nullptr) == value) {
            m_text += shorter;
            return *this;
        }
    }
    m_text += buffer;
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    m_text += value ? "true" : "false";
    return *this;
}

void JsonWriter::Quote(const std::string& text) {
    const bool utf8 = IsValidUtf8(text);
    m_text += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': m_text += "\\\""; break;
            case '\\': m_text += "\\\\"; break;
            case '\n': m_text += "\\n"; break;
            case '\r': m_text += "\\r"; break;
            case '\t': m_text += "\\t"; break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    m_text += escaped;
                } else if (c >= 0x80 && !utf8) {
                    m_text += static_cast<char>(0xc0 | (c >> 6));
                    m_text += static_cast<char>(0x80 | (c & 0x3f));
                } else {
                    m_text += ch;
                }
        }
    }
    m_text += '"';
}
