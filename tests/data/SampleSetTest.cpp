#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>

#include "data/SampleSet.h"
#include "tests/support/Checked.h"

namespace {

std::vector<std::pair<int, double>> Contents(const SampleSet& set) {
    std::vector<std::pair<int, double>> out;
    // Copies: a packed sample's volts lie unaligned, no reference may bind to them.
    for (const Sample& s : set) out.emplace_back(s.seconds, double{s.volts});
    return out;
}

TEST(SampleSet, BehavesAsAnOrderedMap) {
    std::mt19937 random(7);
    SampleSet set;
    std::map<int, double> reference;
    for (int i = 0; i < 5000; ++i) {
        // Mostly in order, as a test logs them, with repeats and stragglers.
        const int key = random() % 10 == 0 ? static_cast<int>(random() % 3000) : i;
        const double volts = i * 0.001;
        EXPECT_EQ(set.Insert(key, volts), reference.count(key) == 0);
        reference[key] = volts;
    }
    const std::vector<std::pair<int, double>> expected(reference.begin(), reference.end());
    EXPECT_EQ(Contents(set), expected);
}

// Appends packed samples as a file read puts them into place.
void Append(SampleSet& set, const std::vector<Sample>& read) {
    const char* from = reinterpret_cast<const char*>(read.data());
    set.AppendUnordered(read.size(), [&](std::span<const std::span<char>> pieces) {
        for (const auto& piece : pieces) {
            std::memcpy(piece.data(), from, piece.size());
            from += piece.size();
        }
    });
}

TEST(SampleSet, NormalizeSortsAndKeepsTheLaterOfEqualKeys) {
    const std::vector<Sample> read = {{60, 5.1}, {0, 5.2}, {60, 4.9}, {30, 5.0}, {0, 5.3}};
    SampleSet set;
    Append(set, read);
    set.Normalize();
    EXPECT_EQ(Contents(set), (std::vector<std::pair<int, double>>{{0, 5.3}, {30, 5.0}, {60, 4.9}}));
}

TEST(SampleSet, CostsTwelveBytesASamplePlusOneBlock) {
    SampleSet set;
    for (int i = 0; i < 100000; ++i) set.Insert(i, 1.0);
    EXPECT_LE(set.MemoryBytes(), 100000 * 12 + SampleSet::kBlockSamples * 12 + 4096);
    EXPECT_LE(static_cast<double>(set.MemoryBytes()) / set.size(), 16.0);
    EXPECT_EQ(LAST_OF(set).seconds, 99999);
    EXPECT_EQ(set[SampleSet::kBlockSamples].seconds, static_cast<int>(SampleSet::kBlockSamples));
}

// A file of many short tests holds room for their samples, not a block each;
// a set that grows from a few samples into whole blocks keeps them all.
TEST(SampleSet, AFewSamplesHoldRoomForAFewAndGrowIntoBlocks) {
    SampleSet small;
    Append(small, {{0, 5.0}, {30, 4.9}, {60, 4.8}});
    EXPECT_LE(small.MemoryBytes(), 3 * 12 + sizeof(SampleSet) + 64);

    SampleSet set;
    std::vector<std::pair<int, double>> expected;
    for (int i = 0; i < 10; ++i) {
        set.Insert(i, i * 0.5);
        expected.emplace_back(i, i * 0.5);
    }
    std::vector<Sample> more;
    for (int i = 10; i < 2500; ++i) {
        more.push_back({i, i * 0.5});
        expected.emplace_back(i, i * 0.5);
    }
    Append(set, more);
    set.Insert(2500, 1250.0);
    expected.emplace_back(2500, 1250.0);
    EXPECT_EQ(Contents(set), expected);
    EXPECT_LE(set.MemoryBytes(), 3 * SampleSet::kBlockSamples * 12 + 4096);
}

}  // namespace
