#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CDravikDoc;

// The entries of the Test menu's "Remove Test" submenu: one per test, in set
// order, while the chart shows more than one; only the first eleven have a
// command behind them, and the running test cannot be removed.
class RemoveTestMenu {
public:
    static constexpr int kFirstId = 60000;
    static constexpr int kLastId = 60010;
    // The entries listed at most, then one that says how many more there
    // are, as the legend does: a menu of every test of a file of thousands
    // would take the window longer to build than it is worth, and past the
    // eleventh an entry can only be read, not chosen.
    static constexpr std::size_t kMostListed = 100;

    struct Entry {
        std::string text;
        int id;
        bool enabled;
    };

    static std::vector<Entry> Entries(const CDravikDoc& doc);
    // The command of an entry: removes the test at that position.
    static void OnRemoveTest(CDravikDoc& doc, int id);
};
