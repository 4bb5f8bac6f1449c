/*
 * Keeps settings in one map keyed by the section and the name joined with a slash, and stores
 * integers as decimal text, so integer and string reads and writes share the same entries.
 */
#pragma once

#include <cstdlib>
#include <map>

#include "data/SettingsStore.h"

// Settings held in memory, as texts, the way the settings file holds them.
class MemorySettingsStore : public SettingsStore {
public:
    std::map<std::string, std::string> values;  // "Section/Name" -> text

    int GetInt(const std::string& section, const std::string& name, int fallback) override {
        const auto it = values.find(section + "/" + name);
        // A stored text that is not a number reads as 0 through atoi, not as the fallback; the
        // fallback applies only to a missing key.
        return it == values.end() ? fallback : std::atoi(it->second.c_str());
    }
    void WriteInt(const std::string& section, const std::string& name, int value) override {
        values[section + "/" + name] = std::to_string(value);
    }
    std::string GetString(const std::string& section, const std::string& name, const std::string& fallback) override {
        const auto it = values.find(section + "/" + name);
        return it == values.end() ? fallback : it->second;
    }
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override {
        values[section + "/" + name] = value;
    }
    bool Has(const std::string& section, const std::string& name) override {
        return values.count(section + "/" + name) != 0;
    }
};
