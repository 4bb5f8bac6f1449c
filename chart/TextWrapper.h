#pragma once

#include <string>
#include <vector>

#include "chart/DrawSurface.h"

// Text broken into lines at CR LF and, within a width, between words, as a
// word-wrapping text box lays it out (no prefix characters are processed).
// Text from files is read as UTF-8 when it is valid UTF-8, else as
// Windows-1252; the lines are UTF-8.
class TextWrapper {
public:
    static std::vector<std::string> Lines(const DrawSurface& dc, const std::string& text, int width);
    // The bottom of the text laid out from the top of `box`.
    static int MeasureBottom(const DrawSurface& dc, const DrawSurface::Rect& box, const std::string& text);
    // Draws the lines from the top of `box` with left and top alignment,
    // clipped to `box`; returns the bottom of the text.
    static int Draw(DrawSurface& dc, const DrawSurface::Rect& box, const std::string& text);
};
