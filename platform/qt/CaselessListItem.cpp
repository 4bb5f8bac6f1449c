/*
 * Orders list items by text ignoring case, breaking case-only ties by the exact text.
 */
#include "platform/qt/CaselessListItem.h"

bool CaselessListItem::operator<(const QListWidgetItem& other) const {
    const int caseless = text().compare(other.text(), Qt::CaseInsensitive);
    return caseless != 0 ? caseless < 0 : text() < other.text();
}
