/*
 * Chooses the time axis step and its tick values for a range of seconds, and formats elapsed
 * seconds as h:mm labels.
 */
#include "chart/TimeTicks.h"

#include <cmath>
#include <cstdlib>

#include "data/TextFormat.h"

TimeTicks TimeTicks::For(double left, double right) {
    TimeTicks t;
    const double minutes = (right - left) / 60;
    static constexpr int kSeries[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440};
    t.stepMinutes = 0;
    for (const int step : kSeries) {
        // For a 75-minute range, steps 1, 2 and 5 allow only 10, 20 and 50 minutes; 10 is the
        // first step with 75 at most 100.
        if (minutes <= 10.0 * step) {
            t.stepMinutes = step;
            break;
        }
    }
    if (t.stepMinutes == 0) {
        // Above 14400 minutes the step is whole days giving at most ten steps, capped at 100000
        // days.
        const double days = std::ceil(minutes / 10 / 1440);
        t.stepMinutes = static_cast<int>(std::min(days, 100000.0)) * 1440;
    }
    // A reversed or NaN range keeps its step but gets no values.
    if (!(right >= left)) return t;
    const double step = t.stepMinutes * 60.0;
    constexpr std::size_t kMaxValues = 10000;
    // The small tolerances keep bounds that are exact multiples despite rounding error; adding 0.0
    // turns -0 into 0.
    for (double k = std::ceil(left / step - 1e-9); k * step <= right + 1e-6 && t.values.size() < kMaxValues; ++k)
        t.values.push_back(k * step + 0.0);
    return t;
}

std::string TimeTicks::Label(double seconds) {
    // For -3599 s, llround gives -60 minutes and the label "-1:00"; the sign is written separately
    // because llabs drops it.
    const long long minutes = std::llround(seconds / 60);
    const long long m = std::llabs(minutes);
    return Format("%s%lld:%02lld", minutes < 0 ? "-" : "", m / 60, m % 60);
}
