/*
 * Splits tested cells into packs by dynamic programming over the cells sorted by amp-hours, then
 * resistance. Each table entry holds the least cost of the first i cells with j of them left out.
 * It is reached either by leaving out cell i-1 or by closing a pack of the last packSize cells.
 * The table is then walked back from all cells and all left-outs to read off the groups and the
 * cells left over. GroupOf gives each pack's spreads and mean for both the cost and the result.
 */
#include "data/CellMatching.h"

#include <algorithm>
#include <limits>

namespace {

// A spread of amp-hours, then of resistance, compared in that order.
struct Cost {
    double ampHours = 0, resistance = 0;
    // The amp-hour spread decides, and resistance only breaks exact ties.
    bool operator<(const Cost& o) const {
        return ampHours != o.ampHours ? ampHours < o.ampHours : resistance < o.resistance;
    }
    Cost operator+(const Cost& o) const { return {ampHours + o.ampHours, resistance + o.resistance}; }
};

constexpr double kNever = std::numeric_limits<double>::infinity();

// The cells must already be sorted by amp-hours, so the spread is the last less the first: 2.0,
// 2.1 and 2.3 Ah give 0.3 and a mean of about 2.13.
CellMatching::Group GroupOf(const std::vector<CellMatching::Cell>& cells, std::size_t first, std::size_t size) {
    CellMatching::Group group;
    double sum = 0, lowest = kNever, highest = -kNever;
    std::size_t measured = 0;
    for (std::size_t i = first; i < first + size; ++i) {
        group.cells.push_back(cells[i].index);
        sum += cells[i].ampHours;
        if (const auto r = cells[i].resistance) {
            lowest = std::min(lowest, *r);
            highest = std::max(highest, *r);
            ++measured;
        }
    }
    group.ampHourSpread = cells[first + size - 1].ampHours - cells[first].ampHours;
    if (measured > 1) group.resistanceSpread = highest - lowest;
    group.meanAmpHours = sum / static_cast<double>(size);
    return group;
}

}  // namespace

CellMatching::Result CellMatching::Match(std::vector<Cell> cells, std::size_t packSize) {
    Result result;
    // A pack size of 0 is taken as 1.
    if (packSize == 0) packSize = 1;
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        if (a.ampHours != b.ampHours) return a.ampHours < b.ampHours;
        // Cells with no measured resistance sort after measured ones with equal amp-hours; the
        // stable sort keeps the caller's order among full ties.
        return a.resistance.value_or(kNever) < b.resistance.value_or(kNever);
    });
    const std::size_t n = cells.size();
    // The left-over count is fixed: 10 cells in packs of 4 give 2 packs and 2 cells left out, and
    // fewer cells than a pack leave every cell out.
    const std::size_t skips = n % packSize;
    // best[i][j]: the least cost of the first i cells, j of them left out;
    // how[i][j]: whether cell i - 1 was left out to get it.
    std::vector<std::vector<Cost>> best(n + 1, std::vector<Cost>(skips + 1, Cost{kNever, kNever}));
    std::vector<std::vector<bool>> skipped(n + 1, std::vector<bool>(skips + 1, false));
    best[0][0] = {};
    const auto spread = [&](std::size_t first) {
        const Group g = GroupOf(cells, first, packSize);
        return Cost{g.ampHourSpread, g.resistanceSpread.value_or(0)};
    };
    for (std::size_t i = 1; i <= n; ++i)
        for (std::size_t j = 0; j <= skips && j <= i; ++j) {
            // An infinite amp-hour cost marks a state no choice reaches. Leaving a cell out is
            // tried first, and a pack replaces that choice only at strictly less cost.
            if (j > 0 && best[i - 1][j - 1].ampHours < kNever && best[i - 1][j - 1] < best[i][j]) {
                best[i][j] = best[i - 1][j - 1];
                skipped[i][j] = true;
            }
            // A pack may end here only when the cells kept so far fill whole packs.
            if (i - j >= packSize && (i - j) % packSize == 0 && best[i - packSize][j].ampHours < kNever) {
                const Cost c = best[i - packSize][j] + spread(i - packSize);
                if (c < best[i][j]) {
                    best[i][j] = c;
                    skipped[i][j] = false;
                }
            }
        }
    // The walk back starts from all n cells with all left-outs used. For 1.0, 1.1, 2.0, 2.4 and
    // 2.5 Ah in pairs, it pairs 1.0 with 1.1 and 2.4 with 2.5 and leaves 2.0 out, at about 0.2
    // against 0.5 for leaving out 2.5.
    for (std::size_t i = n, j = skips; i > 0;) {
        if (skipped[i][j]) {
            result.leftOver.push_back(cells[i - 1].index);
            --i;
            --j;
        } else {
            result.groups.push_back(GroupOf(cells, i - packSize, packSize));
            i -= packSize;
        }
    }
    // The walk finds cells from the end, so reversing lists the left-overs lowest amp-hours first.
    std::reverse(result.leftOver.begin(), result.leftOver.end());
    std::stable_sort(result.groups.begin(), result.groups.end(),
                     [](const Group& a, const Group& b) { return a.meanAmpHours > b.meanAmpHours; });
    return result;
}
