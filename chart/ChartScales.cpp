/*
 * Builds the numbered marks of the horizontal, voltage and temperature scales. Time marks come
 * from TimeTicks. Amp-hour and watt-hour marks share AmpHourTicks: its labels are used as they are
 * for the whole chart, and rebuilt on whole multiples of its step when zoomed. Voltage marks come
 * from VoltageTicks, run on a range multiplied by powers of ten when a zoom spans less than a
 * volt.
 */
#include "chart/ChartScales.h"

#include <algorithm>
#include <cmath>

#include "chart/AmpHourTicks.h"
#include "chart/TimeTicks.h"
#include "chart/VoltageTicks.h"
#include "data/TextFormat.h"

std::vector<ChartScales::Tick> ChartScales::Horizontal(HorizontalAxis axis, double left, double right, bool zoomed) {
    std::vector<Tick> ticks;
    if (axis == HorizontalAxis::Time) {
        for (const double s : TimeTicks::For(left, right).values) ticks.push_back({s, TimeTicks::Label(s)});
        return ticks;
    }
    // Watt-hours are numbered as amp-hours are.
    const AmpHourTicks t = AmpHourTicks::For(static_cast<float>(left), static_cast<float>(right));
    if (!zoomed) {
        for (const float a : t.values) ticks.push_back({a, Format(t.format, a)});
        return ticks;
    }
    const double step = t.step;
    // Zoomed labels get at least two decimals, and three when the whole chart's format has three.
    const int decimals = std::max(t.places, std::string(t.format) == "%.3f" ? 3 : 2);
    constexpr double kMaxValues = 1000;
    // The small tolerance keeps a value that sits on a step, give or take rounding, as a mark. The
    // loop stops after 1000 marks.
    const double first = std::ceil(left / step - 1e-6);
    for (double k = first; k * step <= right + step * 1e-6 && k - first < kMaxValues; ++k) {
        const double value = k * step + 0.0;  // never -0
        ticks.push_back({value, Format("%.*f", decimals, value)});
    }
    return ticks;
}

ChartScales::Volts ChartScales::Voltage(double bottom, double top, bool zoomed) {
    Volts marks;
    // Zoomed into less than a volt, the steps are the volt rule's for ten
    // (or a hundred ...) times the range, in tenths (hundredths ...).
    int shift = 0;
    double scale = 1;
    // Example: zoomed to 12.30-12.45 V, the span 0.15 becomes 1.5 after one shift. The volt rule
    // then runs on 123-124.5, and its marks are divided back and labelled with two decimals.
    while (zoomed && (top - bottom) * scale < 1 && shift < 6) {
        ++shift;
        scale *= 10;
    }
    const VoltageTicks t = VoltageTicks::For(bottom * scale, top * scale);
    for (const double v : t.minors) marks.minors.push_back(v / scale);
    for (const double v : t.majors) {
        const double value = v / scale + 0.0;
        marks.majors.push_back({value, shift == 0 ? Format(VoltageTicks::kFormat, v) : Format("%.*f", 1 + shift, value)});
    }
    return marks;
}

ChartScales::Degrees ChartScales::Temperature(double lowest, double highest) {
    Degrees scale;
    if (!(lowest <= highest) || !std::isfinite(lowest) || !std::isfinite(highest)) return scale;
    const double middle = (lowest + highest) / 2;
    // A range of less than 5 degrees is widened about its middle to 5.
    const double span = std::max(highest - lowest, 5.0);
    lowest = std::min(lowest, middle - span / 2);
    highest = std::max(highest, middle + span / 2);
    double step = 1;
    for (int k = 0; (highest - lowest) / step > 8 && k < 40; ++k) step *= (k % 3 == 1) ? 2.5 : 2;  // 1 2 5 10 20 50 ...
    scale.bottom = std::floor(lowest / step) * step;
    scale.top = std::ceil(highest / step) * step;
    if (scale.top <= scale.bottom) scale.top = scale.bottom + step;
    for (double t = scale.bottom; t <= scale.top + step * 1e-6; t += step)
        scale.ticks.push_back({t + 0.0, Format("%.0f", t + 0.0)});
    return scale;
}
