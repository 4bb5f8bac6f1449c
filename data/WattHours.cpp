/*
 * Works out battery energy per sample as volts × amps × seconds / 3600 and adds it up. Follow
 * keeps running sums for one run, extending them for appended samples and starting over when the
 * run, its sample generation or its test amps change, or when its samples shrink.
 */
#include "data/WattHours.h"

#include <algorithm>

#include "data/TestRun.h"

double WattHours::Amps(const TestRun& run, std::size_t i) {
    const double measured = run.samples.Extra(i).amps;
    // Without a measured current, the test's set amps stand in.
    return SampleExtra::Has(measured) ? measured : run.testAmps;
}

double WattHours::Seconds(const TestRun& run, std::size_t i) {
    // For example, samples at 5 s and 8 s count 5 s and 3 s. Seconds that do not increase count 0.
    const double since = i == 0 ? 0.0 : static_cast<double>(run.samples[i - 1].seconds);
    return std::max(0.0, run.samples[i].seconds - since);
}

double WattHours::OfSample(const TestRun& run, std::size_t i) {
    // Below 0 V a reading is the analyzer's mark for a range it could not
    // measure in, not a voltage: it adds nothing (and the sum never falls).
    const double volts = std::max(0.0, double{run.samples[i].volts});
    return volts * Amps(run, i) * Seconds(run, i) / 3600;
}

double WattHours::Total(const TestRun& run) {
    double sum = 0;
    for (std::size_t i = 0; i < run.samples.size(); ++i) sum += OfSample(run, i);
    return sum;
}

void WattHours::Follow(const TestRun& run) {
    const std::size_t n = run.samples.size();
    if (m_pRun != &run || m_nGeneration != run.samples.Generation() || m_dTestAmps != run.testAmps ||
        n < m_sums.size()) {
        m_pRun = &run;
        m_nGeneration = run.samples.Generation();
        m_dTestAmps = run.testAmps;
        m_sums.clear();
    }
    if (m_sums.empty()) m_sums.reserve(n);
    // Each new sum builds on the last one kept, so only the appended samples are added.
    double sum = m_sums.empty() ? 0.0 : m_sums.back();
    for (std::size_t i = m_sums.size(); i < n; ++i) {
        sum += OfSample(run, i);
        m_sums.push_back(sum);
    }
}
