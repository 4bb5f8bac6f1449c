/*
 * Builds amp-hour tick values from left to right in steps of a tenth of the span, rounded to
 * places that the span chooses.
 */
#include "chart/AmpHourTicks.h"

#include "data/Rounding.h"

AmpHourTicks AmpHourTicks::For(float left, float right) {
    AmpHourTicks t;
    const float span = right - left;
    // For example, a span of 0.5 gives 2 places and a step of 0.05.
    t.places = span < 0.01f ? 4 : span < 0.1f ? 3 : span < 1 ? 2 : span < 10 ? 1 : 0;
    t.step = RoundToDecimals(span * 0.1f, t.places);
    if (t.step < 0.001f) t.step = 0.001f;
    constexpr std::size_t kMaxValues = 10000;
    for (float a = left; a <= right && t.values.size() < kMaxValues; a += t.step) t.values.push_back(a);
    t.format = FormatFor(right);
    return t;
}
