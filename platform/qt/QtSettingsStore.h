#pragma once

#include <QSettings>

#include "data/SettingsStore.h"

// The settings in QSettings("Fennmoor", "Fennmoor - Ardan"): on this system
// an INI file with the same sections and value names.
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();
    int GetInt(const std::string& section, const std::string& name, int fallback) override;
    void WriteInt(const std::string& section, const std::string& name, int value) override;
    std::string GetString(const std::string& section, const std::string& name, const std::string& fallback) override;
    void WriteString(const std::string& section, const std::string& name, const std::string& value) override;
    bool Has(const std::string& section, const std::string& name) override;
    void Sync() { m_settings.sync(); }

private:
    QSettings m_settings;
};
