/*
 * Implements SampleSet's block storage: a first block that doubles up to kBlockSamples, then whole
 * blocks, with extras in parallel whole blocks once any sample brings some. Insert appends a key
 * past the last one and otherwise binary-searches, replacing a sample or shifting later ones up.
 * Bulk loads use AppendUnordered, then Normalize, which sorts and keeps the last of equal keys.
 * Every change except an in-order append through Insert takes a new number from NextGeneration.
 */
#include "data/SampleSet.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <utility>

std::uint64_t SampleSet::NextGeneration() {
    // Numbers are only compared for equality: each thread takes them from
    // the shared count a range at a time, which a file of many tests would
    // otherwise pay a locked add for each.
    constexpr std::uint64_t kRange = 1024;
    static std::atomic<std::uint64_t> taken{0};
    thread_local std::uint64_t next = 0, end = 0;
    if (next == end) {
        // The first claim gets next = 1 and end = 1025, the next thread's 1025 to 2049, so ranges
        // never overlap; relaxed order is enough, since only uniqueness matters.
        next = taken.fetch_add(kRange, std::memory_order_relaxed) + 1;
        end = next + kRange;
    }
    return next++;
}

// The member initializer has already given this set its own generation before the assignment
// rebuilds it.
SampleSet::SampleSet(const SampleSet& other) { *this = other; }

SampleSet& SampleSet::operator=(const SampleSet& other) {
    if (this == &other) return *this;
    clear();
    // Extras are held before the pushes so PushBack stores each sample's; a source without them
    // gives a copy without them.
    if (other.m_bExtras) HoldExtras();
    for (std::size_t i = 0; i < other.size(); ++i) PushBack(other[i].seconds, other[i].volts, other.Extra(i));
    return *this;
}

SampleSet::SampleSet(SampleSet&& other) noexcept
    : m_first(std::move(other.m_first)),
      m_more(std::move(other.m_more)),
      m_extras(std::move(other.m_extras)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)),
      m_bExtras(std::exchange(other.m_bExtras, false)) {
    // The new set keeps the fresh generation from its member initializer; clear empties the source
    // and gives it a new one too.
    other.clear();
}

SampleSet& SampleSet::operator=(SampleSet&& other) noexcept {
    if (this == &other) return *this;
    m_first = std::move(other.m_first);
    m_more = std::move(other.m_more);
    m_extras = std::move(other.m_extras);
    m_nSize = std::exchange(other.m_nSize, 0);
    m_nCapacity = std::exchange(other.m_nCapacity, 0);
    m_bExtras = std::exchange(other.m_bExtras, false);
    other.clear();
    // The target's contents changed, so it takes a new generation.
    Changed();
    return *this;
}

void SampleSet::Reserve(std::size_t count) {
    if (count > m_nCapacity) {
        // Only a first block smaller than a full one is regrown, its samples copied over: with 16
        // full and count 17 it becomes min(1024, max(17, 32)) = 32.
        if (m_nCapacity < kBlockSamples) {
            // The first block doubles, or takes what is asked at once.
            const std::size_t first = std::min(kBlockSamples, std::max(count, 2 * m_nCapacity));
            auto grown = std::make_unique_for_overwrite<Sample[]>(first);
            if (m_nSize > 0) std::copy_n(m_first.get(), m_nSize, grown.get());
            m_first = std::move(grown);
            m_nCapacity = first;
        }
        // Past the first block, room grows in whole blocks, so stored samples never move again.
        while (m_nCapacity < count) {
            m_more.push_back(std::make_unique_for_overwrite<Sample[]>(kBlockSamples));
            m_nCapacity += kBlockSamples;
        }
    }
    // Keeps one extras block per sample block after growth, so ExtraAt stays in range.
    if (m_bExtras) HoldExtras();
}

// Extras lie in whole blocks whatever the size of the first block of samples.
void SampleSet::HoldExtras() {
    // Blocks made here for samples already stored hold absent values, as make_unique
    // value-initialises SampleExtra with its NaN defaults.
    m_bExtras = true;
    while (m_extras.size() < BlockCount()) m_extras.push_back(std::make_unique<SampleExtra[]>(kBlockSamples));
}

void SampleSet::PushBack(std::int32_t seconds, double volts, const SampleExtra& extra) {
    // The first push reserves 16, then Reserve doubles that to 32, 64 and so on up to a whole
    // block.
    if (m_nSize == m_nCapacity) Reserve(std::max(m_nSize + 1, kFirstBlockSamples));
    if (m_bExtras) ExtraAt(m_nSize) = extra;
    At(m_nSize++) = Sample{seconds, volts};
}

bool SampleSet::Insert(std::int32_t seconds, double volts, const SampleExtra& extra) {
    // The first sample that brings extras makes their blocks; a set without any pays nothing.
    if (!m_bExtras && !extra.Empty()) HoldExtras();
    // A key past the last one is an in-order append and keeps the generation.
    if (m_nSize == 0 || seconds > back().seconds) {
        PushBack(seconds, volts, extra);
        return true;
    }
    const auto it = std::lower_bound(begin(), end(), seconds,
                                     [](const Sample& s, std::int32_t key) { return s.seconds < key; });
    const std::size_t at = static_cast<std::size_t>(it - begin());
    // From here existing samples are rewritten, so the generation changes.
    Changed();
    if (At(at).seconds == seconds) {
        At(at).volts = volts;
        if (m_bExtras) ExtraAt(at) = extra;
        return false;
    }
    // Grows the set by one, then shifts samples from `at` up a place: inserting 5 into [2,4,8]
    // moves 8 to slot 3 and puts 5 in slot 2.
    PushBack(0, 0.0, {});
    for (std::size_t i = m_nSize - 1; i > at; --i) {
        At(i) = At(i - 1);
        if (m_bExtras) ExtraAt(i) = ExtraAt(i - 1);
    }
    At(at) = Sample{seconds, volts};
    if (m_bExtras) ExtraAt(at) = extra;
    return true;
}

void SampleSet::SetExtra(std::size_t i, const SampleExtra& extra) {
    // Absent extras need no blocks, so a set without extras stays so.
    if (!m_bExtras && extra.Empty()) return;
    if (!m_bExtras) HoldExtras();
    ExtraAt(i) = extra;
    Changed();  // the current of a sample already counted
}

void SampleSet::Normalize() {
    // One pass checks for strictly ascending keys; INT64_MIN lets any first key pass, and an
    // ordered set returns without copying or a new generation.
    bool ordered = true;
    std::int64_t previous = INT64_MIN;
    ForEachRun([&](const Sample* s, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            ordered &= s[i].seconds > previous;
            previous = s[i].seconds;
        }
    });
    if (ordered) return;
    Changed();
    std::vector<std::pair<Sample, SampleExtra>> all;
    all.reserve(m_nSize);
    for (std::size_t i = 0; i < m_nSize; ++i) all.emplace_back((*this)[i], Extra(i));
    // A stable sort keeps read order among equal keys, which the skip below relies on to keep the
    // last one.
    std::stable_sort(all.begin(), all.end(),
                     [](const auto& a, const auto& b) { return a.first.seconds < b.first.seconds; });
    // clear resets the extras flag, so it is kept first.
    const bool extras = m_bExtras;
    clear();
    if (extras) HoldExtras();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Of a run of equal keys the last one read wins.
        if (i + 1 < all.size() && all[i + 1].first.seconds == all[i].first.seconds) continue;
        PushBack(all[i].first.seconds, all[i].first.volts, all[i].second);
    }
}

std::vector<std::span<const char>> SampleSet::Runs() const {
    std::vector<std::span<const char>> runs;
    ForEachRun([&](const Sample* first, std::size_t n) {
        // Each run is one block's samples as raw bytes, laid out as Sample.h describes.
        runs.emplace_back(reinterpret_cast<const char*>(first), n * sizeof(Sample));
    });
    return runs;
}

void SampleSet::clear() {
    m_first.reset();
    m_more.clear();
    m_extras.clear();
    m_nSize = 0;
    m_nCapacity = 0;
    m_bExtras = false;
    Changed();
}

std::size_t SampleSet::MemoryBytes() const {
    // Extras blocks always hold a whole block, so they are counted at full size; the first block's
    // pointer is in sizeof(*this).
    return m_nCapacity * sizeof(Sample) + m_more.size() * sizeof(std::unique_ptr<Sample[]>) +
           m_extras.size() * (kBlockSamples * sizeof(SampleExtra) + sizeof(std::unique_ptr<SampleExtra[]>)) +
           sizeof(*this);
}
