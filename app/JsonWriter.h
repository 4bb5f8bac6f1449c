#pragma once

#include <cstdint>
#include <string>

// Builds one JSON text. Strings are the program's 8-bit text, decoded as
// everything else shows it (UTF-8 when valid, else Windows-1252).
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(const std::string& key);
    JsonWriter& String(const std::string& value);
    JsonWriter& Int(std::int64_t value);
    JsonWriter& Double(double value);
    // A value the program keeps in single precision (Test Amps, a capacity):
    // the shortest text that reads back as the same single-precision value,
    // 0.2 rather than 0.20000000298023224. Any other double as Double.
    JsonWriter& Single(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();

    const std::string& Text() const { return m_text; }

private:
    void Separate();
    void Quote(const std::string& text);

    std::string m_text;
    bool m_bNeedComma = false;
};
