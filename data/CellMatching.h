#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// Packs of matched cells: the tested cells in groups of a pack size with
// the smallest spread of amp-hours, then of internal resistance. The sum of
// the groups' spreads is least when each group is a run of neighbours in
// the cells ordered by amp-hours (then resistance), and the cells left over
// (fewer than a pack) lie between or beside those runs: the best runs and
// the cells to leave out are found together, in one pass over the order.
class CellMatching {
public:
    struct Cell {
        std::size_t index;  // the caller's, e.g. the test's place in the document
        double ampHours;
        std::optional<double> resistance;  // ohms, when measured
    };
    struct Group {
        std::vector<std::size_t> cells;  // indexes, lowest amp-hours first
        double ampHourSpread = 0;        // highest less lowest
        // Over the cells whose resistance was measured; none under two.
        std::optional<double> resistanceSpread;
        double meanAmpHours = 0;
    };
    struct Result {
        std::vector<Group> groups;        // the highest mean amp-hours first
        std::vector<std::size_t> leftOver;  // indexes of the cells in no group
    };

    // Packs of `packSize` (at least 1) out of `cells`.
    static Result Match(std::vector<Cell> cells, std::size_t packSize);
};
