#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "data/Sample.h"
#include "data/SampleExtra.h"

// The samples of a test with the semantics of an ordered map from seconds to
// volts: ascending unique keys, a repeated key replaces the voltage. Stored in
// fixed blocks, so that appending in order costs the same whatever the size
// and a sample costs its 12 bytes plus at most one partly filled block. The
// first block grows to its full size as it fills: a set of a few samples
// holds room for a few. What a sample measured beside its volts
// (SampleExtra) lies in blocks of its own beside them, made once the first
// sample brings some: a test without any costs nothing more.
class SampleSet {
public:
    static constexpr std::size_t kBlockSamples = 1024;
    // Where the first block starts when samples come one by one.
    static constexpr std::size_t kFirstBlockSamples = 16;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Sample;
        using difference_type = std::ptrdiff_t;
        using pointer = const Sample*;
        using reference = const Sample&;

        const_iterator() = default;
        const_iterator(const SampleSet* set, std::size_t index) : m_pSet(set), m_nIndex(index) {}
        reference operator*() const { return (*m_pSet)[m_nIndex]; }
        pointer operator->() const { return &(*m_pSet)[m_nIndex]; }
        const_iterator& operator++() { ++m_nIndex; return *this; }
        const_iterator operator++(int) { auto old = *this; ++m_nIndex; return old; }
        const_iterator& operator--() { --m_nIndex; return *this; }
        const_iterator& operator+=(difference_type n) { m_nIndex += n; return *this; }
        const_iterator operator+(difference_type n) const { return {m_pSet, m_nIndex + n}; }
        difference_type operator-(const const_iterator& o) const {
            return static_cast<difference_type>(m_nIndex) - static_cast<difference_type>(o.m_nIndex);
        }
        reference operator[](difference_type n) const { return (*m_pSet)[m_nIndex + n]; }
        bool operator==(const const_iterator& o) const { return m_nIndex == o.m_nIndex; }
        auto operator<=>(const const_iterator& o) const { return m_nIndex <=> o.m_nIndex; }

    private:
        const SampleSet* m_pSet = nullptr;
        std::size_t m_nIndex = 0;
    };

    SampleSet() = default;
    SampleSet(const SampleSet& other);
    SampleSet& operator=(const SampleSet& other);
    // A set moved from is empty.
    SampleSet(SampleSet&& other) noexcept;
    SampleSet& operator=(SampleSet&& other) noexcept;

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    const Sample& operator[](std::size_t i) const {
        return i < kBlockSamples ? m_first[i] : m_more[i / kBlockSamples - 1][i % kBlockSamples];
    }
    const Sample& front() const { return (*this)[0]; }
    const Sample& back() const { return (*this)[m_nSize - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_nSize}; }

    // Stores volts, and what else the second measured, under seconds; false
    // when an existing key was replaced (extras and all).
    bool Insert(std::int32_t seconds, double volts, const SampleExtra& extra = {});
    // Whether samples carry extras at all.
    bool HasExtras() const { return m_bExtras; }
    // The extras of sample i: all absent when it has none.
    SampleExtra Extra(std::size_t i) const {
        return m_bExtras ? m_extras[i / kBlockSamples][i % kBlockSamples] : SampleExtra{};
    }
    void SetExtra(std::size_t i, const SampleExtra& extra);
    // Appends `count` samples that fill(pieces) writes into place, packed,
    // without looking at their order; Normalize() restores it. When fill
    // throws, nothing is appended.
    template <typename Fill>
    void AppendUnordered(std::size_t count, Fill fill) {
        if (count == 0) return;
        Reserve(m_nSize + count);
        // A piece for each block written to; most tests' samples lie in one,
        // which needs no list.
        const bool oneBlock = m_nSize % kBlockSamples + count <= kBlockSamples;
        std::span<char> one;
        std::vector<std::span<char>> many;
        for (std::size_t at = m_nSize, left = count; left > 0;) {
            const std::size_t n = std::min(kBlockSamples - at % kBlockSamples, left);
            const std::span<char> piece(reinterpret_cast<char*>(&At(at)), n * sizeof(Sample));
            if (oneBlock) one = piece;
            else many.push_back(piece);
            at += n;
            left -= n;
        }
        fill(oneBlock ? std::span<const std::span<char>>(&one, 1) : std::span<const std::span<char>>(many));
        m_nSize += count;
        Changed();
    }
    // Sorts by seconds, a later entry of a repeated key winning (with its extras).
    void Normalize();
    void clear();

    // Stays the same while samples are only appended in order, and changes
    // with anything else (a replaced voltage, a sample put in between, a
    // clear, a copy): what is worked out from the first samples holds while
    // it stays. Unique among all sets, so a set made where another was does
    // not pass for it.
    std::uint64_t Generation() const { return m_nGeneration; }

    // Bytes held for the samples.
    std::size_t MemoryBytes() const;
    // Calls f(first, count) for each stored run of consecutive samples.
    template <typename F>
    void ForEachRun(F f) const {
        for (std::size_t start = 0; start < m_nSize; start += kBlockSamples)
            f(&(*this)[start], std::min(kBlockSamples, m_nSize - start));
    }
    // The stored runs as bytes, in order.
    std::vector<std::span<const char>> Runs() const;

private:
    Sample& At(std::size_t i) { return const_cast<Sample&>(std::as_const(*this)[i]); }
    SampleExtra& ExtraAt(std::size_t i) { return m_extras[i / kBlockSamples][i % kBlockSamples]; }
    void PushBack(std::int32_t seconds, double volts, const SampleExtra& extra);
    // Room for `count` samples: the first block grown (its samples moved),
    // then whole blocks; the extras' blocks follow.
    void Reserve(std::size_t count);
    void Changed() { m_nGeneration = NextGeneration(); }
    static std::uint64_t NextGeneration();
    // From now on every sample has a place for its extras.
    void HoldExtras();
    std::size_t BlockCount() const { return m_first ? 1 + m_more.size() : 0; }

    // The first block apart from the others: a set that fits in it, as most
    // tests do, holds no list of blocks.
    std::unique_ptr<Sample[]> m_first;
    std::vector<std::unique_ptr<Sample[]>> m_more;
    std::vector<std::unique_ptr<SampleExtra[]>> m_extras;  // empty or one per block
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
    std::uint64_t m_nGeneration = NextGeneration();
    bool m_bExtras = false;
};
