/*
 * Implements the recorder's drawing calls: each call builds an Op through Make, which copies the
 * pen, brush, font, text colour, alignment and effective clip in force, and then appends it to
 * ops. Clipping narrows the paint rectangle, or the whole device when there is none, by the
 * state's clip. SaveState and RestoreState keep a stack of states.
 */
#include "tests/support/RecordingSurface.h"

#include <algorithm>
#include <cstdlib>

std::vector<RecordingSurface::Op> RecordingSurface::Of(const std::string& kind) const {
    std::vector<Op> out;
    for (const Op& op : ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

// Returns the first text op with exactly this string, or null; the pointer stays valid only until
// ops grows.
const RecordingSurface::Op* RecordingSurface::Text(const std::string& text) const {
    for (const Op& op : ops)
        if (op.kind == "text" && op.text == text) return &op;
    return nullptr;
}

int RecordingSurface::GetDeviceCaps(Cap cap) const {
    switch (cap) {
        case kHorzRes: return horzRes;
        case kVertRes: return vertRes;
        case kLogPixelsX: return logPixelsX;
        case kLogPixelsY: return logPixelsY;
        case kPhysicalOffsetX: return offsetX;
        case kPhysicalOffsetY: return offsetY;
    }
    return 0;
}

RecordingSurface::Rect RecordingSurface::Clip() const {
    // A paintRect whose right edge is not past its left counts as empty and stands for the whole
    // device, from 0,0 to horzRes,vertRes.
    Rect all = paintRect.right > paintRect.left ? paintRect : Rect{0, 0, horzRes, vertRes};
    if (!m_state.clipped) return all;
    const Rect& c = m_state.clip;
    return {std::max(all.left, c.left), std::max(all.top, c.top), std::min(all.right, c.right),
            std::min(all.bottom, c.bottom)};
}

RecordingSurface::Op RecordingSurface::Make(const std::string& kind) const {
    Op op;
    op.kind = kind;
    op.pen = m_state.pen;
    op.brush = m_state.brush;
    op.font = m_state.font;
    op.textColour = m_state.textColour;
    op.align = m_state.align;
    op.clip = Clip();
    return op;
}

void RecordingSurface::LineTo(int x, int y) {
    Op op = Make("line");
    op.points = {m_position, {x, y}};
    ops.push_back(op);
    m_position = {x, y};
}

void RecordingSurface::Polyline(const Point* points, std::size_t count) {
    Op op = Make("polyline");
    op.points.assign(points, points + count);
    ops.push_back(op);
    // An empty polyline still records an op but leaves the current position where it was.
    if (count) m_position = points[count - 1];
}

void RecordingSurface::Rectangle(const Rect& r) {
    Op op = Make("rect");
    op.rect = r;
    ops.push_back(op);
}

void RecordingSurface::Polygon(const Point* points, std::size_t count) {
    Op op = Make("polygon");
    op.points.assign(points, points + count);
    ops.push_back(op);
}

void RecordingSurface::Ellipse(const Rect& r) {
    Op op = Make("ellipse");
    op.rect = r;
    ops.push_back(op);
}

void RecordingSurface::FillSolidRect(const Rect& r, Colour colour) {
    Op op = Make("fill");
    op.rect = r;
    // The fill colour replaces the selected brush in the recorded op only; the state's brush is
    // unchanged.
    op.brush = {false, colour};
    ops.push_back(op);
}

void RecordingSurface::TextOut(int x, int y, const std::string& text) {
    Op op = Make("text");
    op.points = {{x, y}};
    op.text = text;
    ops.push_back(op);
}

// With height 20 a character is 12 wide; a negative height counts by its size, and tiny heights
// still give at least 1.
int RecordingSurface::CharWidth(const Font& f) { return std::max(1, std::abs(f.height) * 6 / 10); }

DrawSurface::Size RecordingSurface::TextExtent(const std::string& text) const {
    ++measured;
    const int h = std::abs(m_state.font.height);
    // For height -20 and the text abc: width 3 × 12 = 36, height 20 + 4 = 24.
    return {static_cast<int>(text.size()) * CharWidth(m_state.font), h + h / 5};
}

DrawSurface::TextMetrics RecordingSurface::GetTextMetrics() const {
    const int h = std::abs(m_state.font.height);
    return {h + h / 5, h, h / 5, h / 10, CharWidth(m_state.font)};
}

void RecordingSurface::RestoreState() {
    // Restoring with nothing saved leaves the state as it is.
    if (m_saved.empty()) return;
    m_state = m_saved.back();
    m_saved.pop_back();
}

void RecordingSurface::IntersectClip(const Rect& r) {
    // Intersects with the clip already in force, so each call can only shrink it; a disjoint
    // rectangle leaves an empty clip.
    const Rect c = Clip();
    m_state.clip = {std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right),
                    std::min(c.bottom, r.bottom)};
    m_state.clipped = true;
}
