#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/DrawSurface.h"

// The readout under the pointer: the sample nearest to it, which test it
// belongs to, where it lies on the screen and its values.
struct ChartReadout {
    std::size_t test = 0;    // position in the test set
    std::size_t sample = 0;  // position among the test's samples
    DrawSurface::Point point{0, 0};
    std::string name;  // the test's name, as its file holds it
    std::int32_t seconds = 0;
    double volts = 0;
    float ampHours = 0;
    double wattHours = 0;

    // "NAME: h:mm:ss, 12.34 V, 1.234 Ah, 14.56 Wh", as the status bar shows it.
    std::string StatusText() const;
    // The lines of the box beside the point.
    std::vector<std::string> BoxLines() const;
    // Where a box of `size` goes: beside the point, up and to the right,
    // flipped to the other side where the plot ends, and kept inside it.
    static DrawSurface::Rect BoxAt(DrawSurface::Point point, DrawSurface::Size size, const DrawSurface::Rect& plot,
                                   int gap);
};
