/*
 * Keeps the newest values up to the capacity, dropping the oldest first, and averages them.
 */
#include "control/MovingAverage.h"

void MovingAverage::Add(double value) {
    m_values.push_back(value);
    // With capacity 0 every value is dropped at once, so Mean stays 0.0.
    if (m_values.size() > m_nCapacity) m_values.pop_front();
}

double MovingAverage::Mean() const {
    if (m_values.empty()) return 0.0;
    long double sum = 0;
    for (const double v : m_values) sum += v;
    return static_cast<double>(sum / m_values.size());
}
