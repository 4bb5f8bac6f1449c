/*
 * Keeps the per-chemistry defaults and names in arrays indexed by the battery type value.
 */
#include "data/BatteryTypeDefaults.h"

#include <array>

#include "data/BatteryType.h"

namespace {

// The row order must match the BatteryType values.
constexpr std::array<BatteryTypeDefaults, 8> kRows = {{
    {2.0, 1.9, 5.0},    // Lead Acid
    {1.35, 0.9, 20.0},  // NiCd
    {1.35, 0.9, 5.0},   // NiMH
    {3.6, 2.8, 2.0},    // Li-ion
    {1.5, 0.9, 20.0},   // Carbon-Zinc
    {1.5, 1.1, 0.5},    // Alkaline
    {3.7, 2.8, 2.0},    // Li-poly
    {1.5, 1.1, 0.5},    // Other
}};

constexpr std::array<const char*, 8> kNames = {"Lead Acid", "NiCd",     "NiMH",    "Li-ion",
                                               "Carbon-Zinc", "Alkaline", "Li-poly", "Other"};

}  // namespace

const BatteryTypeDefaults& BatteryTypeDefaults::For(std::int32_t type) {
    // Out-of-range values fall back to row 7; for example, For(9) gives 1.5, 1.1 and 0.5.
    return kRows[type >= 0 && type < 8 ? type : Other];
}

// Values 7 and above, and negative ones, all give "Other".
const char* TypeName(std::int32_t type) { return kNames[type >= 0 && type < 7 ? type : Other]; }
