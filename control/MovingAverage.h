#pragma once

#include <cstddef>
#include <deque>

// The mean of the last N values added.
class MovingAverage {
public:
    explicit MovingAverage(std::size_t capacity) : m_nCapacity(capacity) {}

    void Add(double value);
    // Summed oldest to newest in extended precision; 0.0 when empty.
    double Mean() const;
    void Clear() { m_values.clear(); }
    std::size_t Size() const { return m_values.size(); }

private:
    std::size_t m_nCapacity;
    std::deque<double> m_values;
};
