#include "chart/VoltageTicks.h"

#include <cmath>

#include "data/Rounding.h"

namespace {

// A range read from a damaged file could ask for millions of lines.
constexpr std::size_t kMaxLines = 10000;

std::size_t Count(double bottom, double top, double step) {
    const double first = std::ceil(bottom / step) * step;
    return first > top ? 0 : static_cast<std::size_t>(std::floor((top - first) / step + 1e-9)) + 1;
}

// Steps of 1, 2 or 5 times a power of ten, the smallest that leaves at most
// kMostNumbers numbered values in the range.
double SeriesStep(double bottom, double top) {
    const double r = top - bottom;
    double decade = std::pow(10.0, std::floor(std::log10(r / VoltageTicks::kMostNumbers)));
    for (int guard = 0; guard < 40; ++guard, decade *= 10)
        for (const double m : {1.0, 2.0, 5.0})
            if (Count(bottom, top, m * decade) <= VoltageTicks::kMostNumbers) return m * decade;
    return r;
}

}  // namespace

VoltageTicks VoltageTicks::For(double bottom, double top) {
    VoltageTicks t;
    const double r = top - bottom;
    if (r > kSeriesAbove && std::isfinite(r)) {
        // Wide ranges: the rules below would draw hundreds of lines a pixel
        // or two apart, and number them at odd values.
        t.major = SeriesStep(bottom, top);
        t.minor = t.major / kMinorPerMajor;
    } else {
        if (r <= 5) {
            t.major = 0.5;
        } else {
            t.major = RoundToDecimals(r * (1.0 / 6), 0);
            if (t.major < 1) t.major = 1;
        }
        t.minor = r > 10 ? 0.2 : 0.1;
    }
    for (double v = std::ceil(bottom / t.minor) * t.minor; v < top && t.minors.size() < kMaxLines; v += t.minor)
        t.minors.push_back(v);
    for (double v = std::ceil(bottom / t.major) * t.major; v <= top && t.majors.size() < kMaxLines; v += t.major)
        t.majors.push_back(v);
    return t;
}
