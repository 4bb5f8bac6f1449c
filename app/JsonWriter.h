#pragma once

#include <cstdint>
#include <string>

// Builds one JSON text. Strings are the program's 8-bit text: valid UTF-8
// passes through, other bytes are read as Latin-1.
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
    JsonWriter& Bool(bool value);

    const std::string& Text() const { return m_text; }

private:
    void Separate();
    void Quote(const std::string& text);

    std::string m_text;
    bool m_bNeedComma = false;
};
