/*
 * Keeps the recent-file list newest first, capped at kSize, and moves it to and from one settings
 * section with a value per slot.
 */
#include "data/RecentFileList.h"

#include <algorithm>

#include "data/SettingsStore.h"

namespace {
const char* const kSection = "Recent File List";
std::string ValueName(std::size_t i) { return "File" + std::to_string(i + 1); }
}  // namespace

void RecentFileList::Add(const std::string& path) {
    if (path.empty()) return;
    // A path already listed is taken out first, so adding it again moves it to the front: adding B
    // to [A,B,C,D] gives [B,A,C,D].
    m_entries.erase(std::remove(m_entries.begin(), m_entries.end(), path), m_entries.end());
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > kSize) m_entries.resize(kSize);
}

void RecentFileList::Remove(std::size_t index) {
    if (index < m_entries.size()) m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}

void RecentFileList::Load(SettingsStore& store) {
    m_entries.clear();
    for (std::size_t i = 0; i < kSize; ++i) {
        const std::string path = store.GetString(kSection, ValueName(i), "");
        // Empty slots are skipped, so gaps close up.
        if (!path.empty()) m_entries.push_back(path);
    }
}

void RecentFileList::Save(SettingsStore& store) const {
    // Slots past the list are written empty, clearing entries dropped since the last save.
    for (std::size_t i = 0; i < kSize; ++i)
        store.WriteString(kSection, ValueName(i), i < m_entries.size() ? m_entries[i] : "");
}
