#pragma once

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

    struct Entry {
        std::string text;
        int id;
        bool enabled;
    };

    static std::vector<Entry> Entries(const CDravikDoc& doc);
    // The command of an entry: removes the test at that position.
    static void OnRemoveTest(CDravikDoc& doc, int id);
};
