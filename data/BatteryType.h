#pragma once

#include <cstdint>

// Chemistries; the values are stored in files and index BatteryTypeDefaults.
enum BatteryType : std::int32_t {
    LeadAcid = 0,
    NiCd = 1,
    NiMH = 2,
    LiIon = 3,
    CarbonZinc = 4,
    Alkaline = 5,
    LiPoly = 6,
    Other = 7,
};

inline constexpr int kOfferedBatteryTypes = 7;  // 0 to 6; "Other" is never offered

// The short name of 0 to 6, "Other" for every other value.
const char* TypeName(std::int32_t type);
