/*
 * Checks CellMatching::Match, which splits cells into groups of a given size and returns the
 * groups best first, the cells left out, and each group's spreads. Groups are compared after
 * sorting their cell indices, so only membership and the order of the groups are checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/CellMatching.h"
#include "tests/support/Checked.h"

namespace {

using Cell = CellMatching::Cell;

// Eight cells of about 2 Ah, one weak one (7) and one without a resistance (6).
const std::vector<Cell> kCells = {
    {0, 2.00, 0.050}, {1, 2.31, 0.041}, {2, 2.10, 0.060}, {3, 2.30, 0.040},
    {4, 2.02, 0.052}, {5, 2.11, 0.045}, {6, 2.29, std::nullopt}, {7, 1.20, 0.120},
};

TEST(CellMatching, PacksWithTheSmallestSpreadsAndTheCellsLeftOver) {
    struct Case {
        std::size_t pack;
        std::vector<std::vector<std::size_t>> groups;  // highest mean amp-hours first
        std::vector<std::size_t> leftOver;
    };
    // For a pack of 1 each cell is its own group, in falling amp-hours: 2.31, 2.30, 2.29, 2.11,
    // 2.10, 2.02, 2.00, 1.20. A pack of 9 is larger than the eight cells, so no group is formed.
    for (const Case& c : {
             Case{2, {{1, 3}, {5, 6}, {2, 4}, {0, 7}}, {}},
             // The weak cell 7 is left out rather than spoil a pack.
             Case{3, {{1, 3, 6}, {2, 4, 5}}, {0, 7}},
             Case{4, {{1, 3, 5, 6}, {0, 2, 4, 7}}, {}},
             Case{5, {{1, 2, 3, 5, 6}}, {0, 4, 7}},
             Case{9, {}, {0, 1, 2, 3, 4, 5, 6, 7}},
             Case{1, {{1}, {3}, {6}, {5}, {2}, {4}, {0}, {7}}, {}},
         }) {
        const CellMatching::Result r = CellMatching::Match(kCells, c.pack);
        std::vector<std::vector<std::size_t>> groups;
        for (const auto& g : r.groups) groups.push_back(g.cells);
        std::vector<std::size_t> leftOver = r.leftOver;
        // Sizes are checked separately and only the common prefix is matched, so a wrong count
        // still reports which groups differ.
        EXPECT_EQ(groups.size(), c.groups.size()) << c.pack;
        for (std::size_t i = 0; i < std::min(groups.size(), c.groups.size()); ++i) {
            auto got = groups[i], want = c.groups[i];
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << c.pack << " group " << i;
        }
        std::sort(leftOver.begin(), leftOver.end());
        auto want = c.leftOver;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(leftOver, want) << c.pack;
    }
}

TEST(CellMatching, EachGroupSaysItsSpreads) {
    // Worked numbers for packs of 3: {1, 3, 6} has amp-hours 2.31, 2.30 and 2.29, giving a spread
    // of 0.02 and a mean of 2.30. Only 1 and 3 carry resistances, 0.041 and 0.040, a spread of
    // 0.001. {2, 4, 5} spans 2.02 to 2.11 (0.09) and 0.045 to 0.060 (0.015).
    const CellMatching::Result r = CellMatching::Match(kCells, 3);
    ASSERT_EQ(r.groups.size(), 2u);
    const CellMatching::Group& best = FIRST_OF(r.groups);
    EXPECT_NEAR(best.ampHourSpread, 0.02, 1e-12);
    EXPECT_NEAR(best.meanAmpHours, 2.30, 1e-12);
    ASSERT_TRUE(best.resistanceSpread);  // 6 was not measured: 3 and 1 are
    EXPECT_NEAR(*best.resistanceSpread, 0.001, 1e-12);
    const CellMatching::Group& second = ELEMENT_OF(r.groups, 1);
    EXPECT_NEAR(second.ampHourSpread, 0.09, 1e-12);
    EXPECT_NEAR(*second.resistanceSpread, 0.015, 1e-12);
    // Amp-hours alike: the resistance decides.
    const CellMatching::Result alike =
        CellMatching::Match({{0, 2.0, 0.050}, {1, 2.0, 0.060}, {2, 2.0, 0.051}, {3, 2.0, 0.061}}, 2);
    // With equal amp-hours, the pairs {0, 2} and {1, 3} each differ by 0.001 in resistance. Their
    // means are equal, so either pair may come first.
    ASSERT_EQ(alike.groups.size(), 2u);
    auto pair = FIRST_OF(alike.groups).cells;
    std::sort(pair.begin(), pair.end());
    EXPECT_TRUE(pair == (std::vector<std::size_t>{0, 2}) || pair == (std::vector<std::size_t>{1, 3}));
    // One measured resistance is no spread.
    const CellMatching::Result one = CellMatching::Match({{0, 2.0, std::nullopt}, {1, 2.1, 0.05}}, 2);
    EXPECT_FALSE(FIRST_OF(one.groups).resistanceSpread);
    // No cells give no groups, whatever the pack size.
    EXPECT_TRUE(CellMatching::Match({}, 4).groups.empty());
}

}  // namespace
