/*
 * Reads and writes values through QSettings, under keys of the form "section/name". A missing key
 * returns the caller's fallback. Integers are parsed from the stored text, so a value written as a
 * string still reads as a number.
 */
#include "platform/qt/QtSettingsStore.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/TextFormat.h"

namespace {
QString Key(const std::string& section, const std::string& name) {
    return QString::fromLocal8Bit(section.c_str()) + "/" + QString::fromLocal8Bit(name.c_str());
}
}  // namespace

QtSettingsStore::QtSettingsStore() : m_settings("Fennmoor", "Fennmoor - Ardan") {}

int QtSettingsStore::GetInt(const std::string& section, const std::string& name, int fallback) {
    const QString key = Key(section, name);
    if (!m_settings.contains(key)) return fallback;
    // A number past what an int holds stops at its limit rather than wrapping.
    const double value = LeadingNumber(m_settings.value(key).toString().toStdString());
    // A NaN from the parse returns the fallback, as if the key were missing.
    if (std::isnan(value)) return fallback;
    // For example, 3e9 becomes INT_MAX, and the cast cuts a fraction toward zero.
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void QtSettingsStore::WriteInt(const std::string& section, const std::string& name, int value) {
    m_settings.setValue(Key(section, name), value);
}

std::string QtSettingsStore::GetString(const std::string& section, const std::string& name,
                                       const std::string& fallback) {
    const QString key = Key(section, name);
    if (!m_settings.contains(key)) return fallback;
    return m_settings.value(key).toString().toLocal8Bit().toStdString();
}

void QtSettingsStore::WriteString(const std::string& section, const std::string& name, const std::string& value) {
    m_settings.setValue(Key(section, name), QString::fromLocal8Bit(value.c_str()));
}

bool QtSettingsStore::Has(const std::string& section, const std::string& name) {
    return m_settings.contains(Key(section, name));
}
