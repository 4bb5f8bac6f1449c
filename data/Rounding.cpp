/*
 * Rounds half away from zero for float and double alike.
 */
#include "data/Rounding.h"

#include <cmath>

float RoundToDecimals(float value, int places) {
    const float scale = std::pow(10.0f, static_cast<float>(places));
    // For 2.345 at 2 places: 2345 + 5 = 2350, a tenth is 235, over 100 gives 2.35.
    float x = value * scale * 10.0f;
    x += value >= 0 ? 5.0f : -5.0f;
    return std::trunc(x * 0.1f) / scale;
}

double RoundToDecimals(double value, int places) {
    const double scale = std::pow(10.0, places);
    double x = value * scale * 10.0;
    x += value >= 0 ? 5.0 : -5.0;
    return std::trunc(x / 10.0) / scale;
}
