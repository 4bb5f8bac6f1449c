#include "chart/VoltageTicks.h"

#include <cmath>

#include "data/Rounding.h"

VoltageTicks VoltageTicks::For(double bottom, double top) {
    VoltageTicks t;
    const double r = top - bottom;
    if (r <= 5) {
        t.major = 0.5;
    } else {
        t.major = RoundToDecimals(r * (1.0 / 6), 0);
        if (t.major < 1) t.major = 1;
    }
    t.minor = r > 10 ? 0.2 : 0.1;
    // A range read from a damaged file could ask for millions of lines.
    constexpr std::size_t kMaxLines = 10000;
    for (double v = std::ceil(bottom / t.minor) * t.minor; v < top && t.minors.size() < kMaxLines; v += t.minor)
        t.minors.push_back(v);
    for (double v = std::ceil(bottom / t.major) * t.major; v <= top && t.majors.size() < kMaxLines; v += t.major)
        t.majors.push_back(v);
    return t;
}
