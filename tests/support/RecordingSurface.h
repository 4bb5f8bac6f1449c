/*
 * A drawing surface that records instead of painting: public fields set the device capabilities,
 * whether it prints and the paint area, and each drawing call appends an Op that holds its
 * geometry together with the pen, brush, font, colours, alignment and clip in force. The drawing
 * state lives in one State, which SaveState pushes onto a stack and RestoreState pops. The current
 * position is kept outside that State, so restoring does not move it.
 */
#pragma once

#include <string>
#include <vector>

#include "chart/DrawSurface.h"

// Records every drawing call with the state it was made in. Fonts have fixed
// metrics: a character is 6/10 of the font's height wide, the cell is the
// height plus a fifth (the descent), with a tenth of external leading.
class RecordingSurface : public DrawSurface {
public:
    struct Op {
        std::string kind;  // "line", "polyline", "rect", "polygon", "ellipse", "fill", "text"
        // Line ops hold the start and the end, polyline and polygon ops every vertex, and text ops
        // their one anchor point; rect, ellipse and fill ops use rect instead.
        std::vector<Point> points;
        Rect rect{0, 0, 0, 0};
        std::string text;
        Pen pen;
        Brush brush;
        Font font;
        Colour textColour = 0;
        int align = 0;
        // The clip in force when the op was made, already narrowed to the paint area.
        Rect clip{0, 0, 0, 0};
    };

    int horzRes = 800, vertRes = 500, logPixelsX = 96, logPixelsY = 96, offsetX = 0, offsetY = 0;
    bool printing = false;
    Rect paintRect{0, 0, 0, 0};  // empty: everything
    std::vector<Op> ops;
    // Mutable so that the const TextExtent can count its calls.
    mutable int measured = 0;  // TextExtent calls

    std::vector<Op> Of(const std::string& kind) const;
    const Op* Text(const std::string& text) const;

    int GetDeviceCaps(Cap cap) const override;
    bool IsPrinting() const override { return printing; }
    void SelectPen(const Pen& pen) override { m_state.pen = pen; }
    void SelectBrush(const Brush& brush) override { m_state.brush = brush; }
    void SelectFont(const Font& font) override { m_state.font = font; }
    Pen CurrentPen() const override { return m_state.pen; }
    Brush CurrentBrush() const override { return m_state.brush; }
    Font CurrentFont() const override { return m_state.font; }
    void SetTextColor(Colour colour) override { m_state.textColour = colour; }
    void SetTextAlign(int flags) override { m_state.align = flags; }
    void MoveTo(int x, int y) override { m_position = {x, y}; }
    void LineTo(int x, int y) override;
    Point CurrentPosition() const override { return m_position; }
    void Polyline(const Point* points, std::size_t count) override;
    void Rectangle(const Rect& r) override;
    void Polygon(const Point* points, std::size_t count) override;
    void Ellipse(const Rect& r) override;
    void FillSolidRect(const Rect& r, Colour colour) override;
    void TextOut(int x, int y, const std::string& text) override;
    Size TextExtent(const std::string& text) const override;
    TextMetrics GetTextMetrics() const override;
    void SaveState() override { m_saved.push_back(m_state); }
    void RestoreState() override;
    void IntersectClip(const Rect& r) override;
    Rect ClipBox() const override { return Clip(); }

    static int CharWidth(const Font& f);

private:
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Colour textColour = 0;
        int align = 0;
        Rect clip{0, 0, 0, 0};
        // Until IntersectClip sets it, clip is ignored and the whole paint area applies.
        bool clipped = false;
    };
    Rect Clip() const;
    Op Make(const std::string& kind) const;

    State m_state;
    std::vector<State> m_saved;
    Point m_position{0, 0};
};
