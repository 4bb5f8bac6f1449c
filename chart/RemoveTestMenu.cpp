#include "chart/RemoveTestMenu.h"

#include "data/CDravikDoc.h"

std::vector<RemoveTestMenu::Entry> RemoveTestMenu::Entries(const CDravikDoc& doc) {
    std::vector<Entry> entries;
    if (doc.TestCount() < 2) return entries;
    int id = kFirstId;
    for (const auto& test : doc.Tests()) {
        entries.push_back({test->name, id, id <= kLastId && test.get() != doc.RunningTest()});
        ++id;
    }
    return entries;
}

void RemoveTestMenu::OnRemoveTest(CDravikDoc& doc, int id) {
    const int position = id - kFirstId;
    if (id < kFirstId || id > kLastId || position >= static_cast<int>(doc.TestCount())) return;
    const std::string name = doc.Tests()[static_cast<std::size_t>(position)]->name;
    doc.RemoveTestByName(name);
}
