#pragma once

#include <cstdint>

// What a chemistry implies, per cell and per ampere-hour of capacity.
struct BatteryTypeDefaults {
    double voltsPerCell;
    double cutoffPerCell;
    double peakRate;  // recommended peak current in A per Ah

    // The row of a type value; values outside 0 to 7 get the "Other" row.
    static const BatteryTypeDefaults& For(std::int32_t type);
};
