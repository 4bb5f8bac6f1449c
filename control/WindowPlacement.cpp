/*
 * Turns the window placement into comma-separated text and back, refusing anything malformed.
 */
#include "control/WindowPlacement.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "data/TextFormat.h"

std::string WindowPlacement::ToText() const {
    return Format("%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", flags, showCmd, maxX, maxY, minX, minY, top, left, bottom, right);
}

std::optional<WindowPlacement> WindowPlacement::FromText(const std::string& text) {
    std::vector<int> values;
    const char* p = text.c_str();
    while (*p) {
        char* end = nullptr;
        // strtol skips leading blanks, so "1, 2" parses the same as "1,2".
        const long v = std::strtol(p, &end, 10);
        // A piece with no digits, or empty text, rejects the whole placement.
        if (end == p) return std::nullopt;
        values.push_back(static_cast<int>(v));
        p = end;
        if (*p == ',') ++p;
        else if (*p) return std::nullopt;
    }
    // Fewer or more than ten numbers also gives nothing.
    if (values.size() != 10) return std::nullopt;
    WindowPlacement w;
    w.flags = values[0];
    w.showCmd = values[1] == kShowMinimized || values[1] == kMinimize ? kRestore : values[1];
    w.maxX = values[2];
    w.maxY = values[3];
    w.minX = values[4];
    w.minY = values[5];
    w.top = values[6];
    w.left = values[7];
    w.bottom = values[8];
    w.right = values[9];
    return w;
}
