#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A 2-D drawing surface as the chart draws on it: the screen, an image, a
// printer page or a recorder. Device coordinates grow right and down.
// Rectangles exclude their right and bottom edges; a line never paints its
// end point; text is drawn with a transparent background. Text is bytes as
// files hold them: UTF-8 when valid, else Windows-1252.
class DrawSurface {
public:
    using Colour = std::uint32_t;  // 0x00BBGGRR

    struct Point {
        int x, y;
        bool operator==(const Point&) const = default;
    };
    struct Rect {
        int left, top, right, bottom;
        bool operator==(const Rect&) const = default;
    };
    struct Size {
        int cx, cy;
    };
    struct TextMetrics {
        int height, ascent, descent, externalLeading, aveCharWidth;
    };
    enum PenStyle { kSolid = 0, kDash = 1, kDot = 2, kDashDot = 3, kDashDotDot = 4, kNullPen = 5 };
    struct Pen {
        int style = kSolid;
        int width = 1;
        Colour colour = 0;
        bool operator==(const Pen&) const = default;
    };
    struct Brush {
        bool hollow = false;
        Colour colour = 0x00FFFFFF;
        bool operator==(const Brush&) const = default;
    };
    struct Font {
        std::string face = "Arial";
        int height = -12;      // negative: the character height in device units
        int weight = 400;
        int escapement = 0;    // tenths of a degree, counter-clockwise
        bool operator==(const Font&) const = default;
    };
    // Text alignment flags, combined with |.
    enum Align { kLeft = 0, kRight = 2, kCenter = 6, kTop = 0, kBottom = 8, kBaseline = 24 };
    enum Cap { kHorzRes, kVertRes, kLogPixelsX, kLogPixelsY, kPhysicalOffsetX, kPhysicalOffsetY };

    static constexpr Colour Rgb(int r, int g, int b) {
        return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
    }

    virtual ~DrawSurface() = default;

    virtual int GetDeviceCaps(Cap cap) const = 0;
    virtual bool IsPrinting() const = 0;

    virtual void SelectPen(const Pen& pen) = 0;
    virtual void SelectBrush(const Brush& brush) = 0;
    virtual void SelectFont(const Font& font) = 0;
    virtual Pen CurrentPen() const = 0;
    virtual Brush CurrentBrush() const = 0;
    virtual Font CurrentFont() const = 0;
    virtual void SetTextColor(Colour colour) = 0;
    virtual void SetTextAlign(int flags) = 0;

    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual Point CurrentPosition() const = 0;
    // MoveTo the first point, LineTo each following one.
    virtual void Polyline(const Point* points, std::size_t count) = 0;
    virtual void Rectangle(const Rect& r) = 0;
    virtual void Polygon(const Point* points, std::size_t count) = 0;
    virtual void Ellipse(const Rect& r) = 0;
    virtual void FillSolidRect(const Rect& r, Colour colour) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;

    // Extent of a string in the selected font, unrotated.
    virtual Size TextExtent(const std::string& text) const = 0;
    virtual TextMetrics GetTextMetrics() const = 0;

    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void IntersectClip(const Rect& r) = 0;
    // The smallest rectangle around what may be painted now.
    virtual Rect ClipBox() const = 0;
};
