/*
 * Builds the Remove Test submenu from the document's tests, and maps a chosen command id back to a
 * test by its position, removing it by name.
 */
#include "chart/RemoveTestMenu.h"

#include "chart/CDravikView.h"
#include "data/CDravikDoc.h"

std::vector<RemoveTestMenu::Entry> RemoveTestMenu::Entries(const CDravikDoc& doc) {
    std::vector<Entry> entries;
    if (doc.TestCount() < 2) return entries;
    int id = kFirstId;
    for (const auto& test : doc.Tests()) {
        // Once kMostListed entries are listed, one disabled entry with id 0 counts the rest: 250
        // tests give 100 entries plus one for 150 more.
        if (entries.size() == kMostListed) {
            entries.push_back({CDravikView::MoreText(static_cast<int>(doc.TestCount() - kMostListed)), 0, false});
            break;
        }
        // Entries past kLastId, and the running test's entry, are listed but disabled.
        entries.push_back({test->name, id, id <= kLastId && test.get() != doc.RunningTest()});
        ++id;
    }
    return entries;
}

void RemoveTestMenu::OnRemoveTest(CDravikDoc& doc, int id) {
    const int position = id - kFirstId;
    // Ids outside the command range, or past the current number of tests, do nothing.
    if (id < kFirstId || id > kLastId || position >= static_cast<int>(doc.TestCount())) return;
    const std::string name = doc.Tests()[static_cast<std::size_t>(position)]->name;
    doc.RemoveTestByName(name);
}
