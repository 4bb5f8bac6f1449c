#pragma once

#include "chart/DrawSurface.h"

// Lays a page out on another surface without drawing on it: fonts, metrics,
// clips and the current position go through, lines, shapes and text do not.
// Pages left out of a print run are laid out this way, so the pages after
// them start where they would.
class MeasuringSurface : public DrawSurface {
public:
    explicit MeasuringSurface(DrawSurface& inner) : m_inner(inner) {}

    int GetDeviceCaps(Cap cap) const override { return m_inner.GetDeviceCaps(cap); }
    bool IsPrinting() const override { return m_inner.IsPrinting(); }
    void SelectPen(const Pen& pen) override { m_inner.SelectPen(pen); }
    void SelectBrush(const Brush& brush) override { m_inner.SelectBrush(brush); }
    void SelectFont(const Font& font) override { m_inner.SelectFont(font); }
    Pen CurrentPen() const override { return m_inner.CurrentPen(); }
    Brush CurrentBrush() const override { return m_inner.CurrentBrush(); }
    Font CurrentFont() const override { return m_inner.CurrentFont(); }
    void SetTextColor(Colour colour) override { m_inner.SetTextColor(colour); }
    void SetTextAlign(int flags) override { m_inner.SetTextAlign(flags); }
    void MoveTo(int x, int y) override { m_inner.MoveTo(x, y); }
    void LineTo(int x, int y) override { m_inner.MoveTo(x, y); }
    Point CurrentPosition() const override { return m_inner.CurrentPosition(); }
    void Polyline(const Point* points, std::size_t count) override {
        if (count > 0) m_inner.MoveTo(points[count - 1].x, points[count - 1].y);
    }
    void Rectangle(const Rect&) override {}
    void Polygon(const Point*, std::size_t) override {}
    void Ellipse(const Rect&) override {}
    void FillSolidRect(const Rect&, Colour) override {}
    void TextOut(int, int, const std::string&) override {}
    Size TextExtent(const std::string& text) const override { return m_inner.TextExtent(text); }
    TextMetrics GetTextMetrics() const override { return m_inner.GetTextMetrics(); }
    void SaveState() override { m_inner.SaveState(); }
    void RestoreState() override { m_inner.RestoreState(); }
    void IntersectClip(const Rect& r) override { m_inner.IntersectClip(r); }
    Rect ClipBox() const override { return m_inner.ClipBox(); }

private:
    DrawSurface& m_inner;
};
