#pragma once

#include <optional>
#include <string>

// The main window's placement as stored in Window\Main: ten integers in the
// order flags, showCmd, max position x and y, min position x and y, then the
// normal rectangle top, left, bottom, right.
struct WindowPlacement {
    static constexpr int kShowMinimized = 2;
    static constexpr int kMinimize = 6;
    static constexpr int kRestore = 9;

    int flags = 0;
    int showCmd = 1;
    int maxX = -1, maxY = -1;
    int minX = -1, minY = -1;
    int top = 0, left = 0, bottom = 0, right = 0;

    std::string ToText() const;
    // Nothing unless the text holds exactly ten integers; a minimised window
    // comes back restored.
    static std::optional<WindowPlacement> FromText(const std::string& text);
};
