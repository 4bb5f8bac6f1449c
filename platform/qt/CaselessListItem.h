#pragma once

#include <QListWidgetItem>

// A line of a sorted list that sorts as people read it: "apple" before
// "Banana" before "cherry". Lines that differ in case only keep a fixed order.
class CaselessListItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;

    bool operator<(const QListWidgetItem& other) const override;
};
