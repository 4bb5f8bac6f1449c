#pragma once

#include <QImage>
#include <QSize>
#include <string>

class CDravikView;

// The chart as a picture, painted by the view's own drawing code in the
// screen's layout (no printed page), whole as prints show it, whatever the
// screen is zoomed into: a PNG image, an SVG drawing or a one-page PDF of
// the chart at a size in pixels.
class ChartImage {
public:
    enum class Format { Png, Svg, Pdf };

    static constexpr const char* kFilter =
        "PNG Image (*.png)|*.png|SVG Drawing (*.svg)|*.svg|PDF Document (*.pdf)|*.pdf||";

    // The image at `size` device-independent pixels, `ratio` device pixels
    // to each (a screen's scale).
    static QImage Paint(CDravikView& view, QSize size, double ratio = 1.0);
    // The format a file name asks for (by its extension, else the filter
    // chosen in the dialog, 1-based); the name gets the extension it lacks.
    static Format FormatFor(std::string& path, int filterIndex);
    // Writes the chart; false with `error` (an errno value) when the file
    // could not be written.
    static bool Save(CDravikView& view, const std::string& path, Format format, QSize size, double ratio,
                     int& error);
};
