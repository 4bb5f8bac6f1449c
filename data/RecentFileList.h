#pragma once

#include <string>
#include <vector>

class SettingsStore;

// The four most recently used test files, newest first, kept in the
// "Recent File List" section as File1 to File4.
class RecentFileList {
public:
    static constexpr std::size_t kSize = 4;

    void Add(const std::string& path);
    void Remove(std::size_t index);
    const std::vector<std::string>& Entries() const { return m_entries; }

    void Load(SettingsStore& store);
    void Save(SettingsStore& store) const;

private:
    std::vector<std::string> m_entries;
};
