/*
 * Wraps chart text by decoding the bytes to UTF-8, splitting them into paragraphs at CR, LF or CR
 * LF, and filling each paragraph word by word while the selected font's extent fits the width.
 * MeasureBottom and Draw both call Lines, so a measured layout matches a drawn one. Draw clips to
 * the box and stops at its bottom, yet both return the bottom of the whole text.
 */
#include "chart/TextWrapper.h"

#include "data/TextDecoding.h"

namespace {

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Each break ends a paragraph, an empty one included; a CR LF pair counts as one
            // break.
            out.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // A trailing break adds no empty paragraph: "a\n" gives one paragraph, while "a\n\nb" gives
    // three.
    if (!line.empty()) out.push_back(line);
    return out;
}

}  // namespace

std::vector<std::string> TextWrapper::Lines(const DrawSurface& dc, const std::string& bytes, int width) {
    // The whole text is read by one rule before it is cut into lines: a line
    // on its own could read differently.
    const std::string text = TextDecoding::ToUtf8(bytes);
    std::vector<std::string> lines;
    for (const std::string& paragraph : Paragraphs(text)) {
        std::string line;
        std::size_t i = 0;
        bool any = false;
        while (i < paragraph.size()) {
            // The next word with the blanks before it.
            std::size_t end = i;
            while (end < paragraph.size() && paragraph[end] == ' ') ++end;
            while (end < paragraph.size() && paragraph[end] != ' ') ++end;
            const std::string piece = paragraph.substr(i, end - i);
            // A word that would overflow starts a new line without its leading blanks. The first
            // piece of a line is never measured, so a word wider than the width stays whole on a
            // line of its own.
            if (!line.empty() && dc.TextExtent(line + piece).cx > width) {
                lines.push_back(line);
                const auto word = piece.find_first_not_of(' ');
                line = word == std::string::npos ? std::string() : piece.substr(word);
            } else {
                line += piece;
            }
            any = true;
            i = end;
        }
        // Every paragraph yields at least one line, and an empty paragraph yields an empty line.
        if (any || paragraph.empty()) lines.push_back(line);
    }
    return lines;
}

int TextWrapper::MeasureBottom(const DrawSurface& dc, const DrawSurface::Rect& box, const std::string& text) {
    const int lineHeight = dc.GetTextMetrics().height;
    return box.top + static_cast<int>(Lines(dc, text, box.right - box.left).size()) * lineHeight;
}

int TextWrapper::Draw(DrawSurface& dc, const DrawSurface::Rect& box, const std::string& text) {
    const int lineHeight = dc.GetTextMetrics().height;
    const auto lines = Lines(dc, text, box.right - box.left);
    // The clip and alignment are set inside a saved state, so the caller's are restored when
    // drawing ends.
    dc.SaveState();
    dc.IntersectClip(box);
    dc.SetTextAlign(DrawSurface::kLeft | DrawSurface::kTop);
    int y = box.top;
    for (const std::string& line : lines) {
        // Lines below the box are skipped, but the return value still counts all of them, matching
        // MeasureBottom.
        if (y >= box.bottom) break;
        dc.TextOut(box.left, y, line);
        y += lineHeight;
    }
    dc.RestoreState();
    return box.top + static_cast<int>(lines.size()) * lineHeight;
}
