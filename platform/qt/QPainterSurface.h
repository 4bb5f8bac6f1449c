/*
 * Declares the QPainter-backed surface: device figures come from a Caps given at construction, and
 * the drawing state lives in State values that SaveState stacks in m_saved.
 */
#pragma once

#include <QFont>
#include <QPainter>
#include <vector>

#include "chart/DrawSurface.h"

// The drawing surface over a QPainter: a widget, an image, a printer or a
// PDF. Fonts are turned with the painter's transform for rotated text.
class QPainterSurface : public DrawSurface {
public:
    // Figures reported through GetDeviceCaps and IsPrinting; logical pixels default to 96 per
    // inch.
    struct Caps {
        int horzRes = 0, vertRes = 0;
        int logPixelsX = 96, logPixelsY = 96;
        int physicalOffsetX = 0, physicalOffsetY = 0;
        bool printing = false;
        // What is being painted now (the widget's update area); empty: all.
        Rect paintRect{0, 0, 0, 0};
    };

    QPainterSurface(QPainter& painter, const Caps& caps);

    int GetDeviceCaps(Cap cap) const override;
    bool IsPrinting() const override { return m_caps.printing; }
    void SelectPen(const Pen& pen) override;
    void SelectBrush(const Brush& brush) override;
    void SelectFont(const Font& font) override;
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
    void SaveState() override;
    void RestoreState() override;
    void IntersectClip(const Rect& r) override;
    Rect ClipBox() const override { return m_state.clip; }

    static QColor ToQColor(Colour colour);

private:
    // Everything SaveState keeps and RestoreState brings back. The current position and the built
    // QFont are not part of it.
    struct State {
        Pen pen;
        Brush brush;
        Font font;
        Colour textColour = 0;
        int align = 0;
        Rect clip{0, 0, 0, 0};
    };
    void ApplyPen();
    void BuildFont();

    QPainter& m_painter;
    Caps m_caps;
    State m_state;
    // Saved States, pushed and popped together with the painter's own save stack.
    std::vector<State> m_saved;
    // Built from the State's font by BuildFont, and used for both drawing and measuring text.
    QFont m_qfont;
    // Current position used by LineTo. MoveTo, LineTo and Polyline move it, and SaveState does not
    // save it.
    Point m_position{0, 0};
    // Scratch buffer that Polyline and Polygon reuse, so a call need not allocate each time.
    std::vector<QPoint> m_points;
};
