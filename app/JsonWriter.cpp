/*
 * Appends JSON tokens to one string and places commas with a single flag. Each value or opener
 * first calls Separate, which adds a comma when the flag is set and then sets it. Openers and Key
 * clear the flag again, so the first value that follows gets no comma. Nesting is not tracked: the
 * caller pairs the Begin and End calls and writes a Key before each object member.
 */
#include "app/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/TextDecoding.h"
#include "data/TextFormat.h"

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
    // Cleared so the value after the colon gets no comma, while the next Key gets one:
    // {"a":1,"b":2}.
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
    m_text += ShortestNumber(value);
    return *this;
}

JsonWriter& JsonWriter::Single(double value) {
    // Beyond the range of a float, the conversion itself would be undefined.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) return Double(value);
    const float single = static_cast<float>(value);
    // A double with no exact float twin, such as 0.1, is written by Double. A stored float such as
    // 0.20000000298023224 round-trips and gets float's shortest text, 0.2.
    if (static_cast<double>(single) != value) return Double(value);
    Separate();
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, single);
    m_text.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    Separate();
    m_text += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Separate();
    m_text += "null";
    return *this;
}

void JsonWriter::Quote(const std::string& text) {
    m_text += '"';
    // The text is decoded to UTF-8 first, so bytes from 0x80 upward pass through as UTF-8
    // sequences. Only the quote, the backslash and control bytes below 0x20 are escaped.
    for (const char ch : TextDecoding::ToUtf8(text)) {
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
                } else {
                    m_text += ch;
                }
        }
    }
    m_text += '"';
}
