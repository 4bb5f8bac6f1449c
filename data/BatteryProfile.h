#pragma once

#include <cstdint>
#include <string>

#include "data/BatteryType.h"

class Archive;

// The battery under test. The three derived fields are stored values, set by
// ApplyTypeDefaults or read from a record; changing the type or the capacity
// does not recompute them.
class BatteryProfile {
public:
    BatteryProfile();
    explicit BatteryProfile(std::int32_t type);
    // A profile about to be read from a file: its type's defaults, and no
    // name or description worked out for the file to replace.
    struct ToRead {};
    explicit BatteryProfile(ToRead);
    virtual ~BatteryProfile() = default;
    BatteryProfile(const BatteryProfile&) = default;
    BatteryProfile& operator=(const BatteryProfile&) = default;

    void ApplyTypeDefaults();
    void UpdateDescription();
    std::string DescribeWithCapacity() const;
    const char* TypeName() const;
    // Writes or reads the profile record, as the archive's direction says.
    void Serialize(Archive& ar);

    std::string name;
    std::string description;
    std::int32_t type;
    std::int32_t cells;
    double capacityAh;
    double voltsPerCell = 0;
    double peakCurrent = 0;
    double cutoffPerCell = 0;
};
