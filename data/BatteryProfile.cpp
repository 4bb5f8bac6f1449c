/*
 * Builds battery profiles from a chemistry's defaults, formats their descriptions, and writes or
 * reads them as a schema-tagged record.
 */
#include "data/BatteryProfile.h"

#include "data/Archive.h"
#include "data/BatteryTypeDefaults.h"
#include "data/TextFormat.h"

namespace {
// Written first in every record; reading any other value throws.
constexpr std::int32_t kProfileSchema = 2;
}

// A default profile is a four-cell, 1 Ah NiCd.
BatteryProfile::BatteryProfile() : BatteryProfile(NiCd) {}

BatteryProfile::BatteryProfile(std::int32_t type) : type(type), cells(4), capacityAh(1.0) {
    // Cells and capacity must already be set, since the peak current is scaled by the capacity.
    ApplyTypeDefaults();
    UpdateDescription();
    name = "Untitled Battery";
}

// The name and description stay empty for the record to fill in.
BatteryProfile::BatteryProfile(ToRead) : type(NiCd), cells(4), capacityAh(1.0) { ApplyTypeDefaults(); }

void BatteryProfile::ApplyTypeDefaults() {
    const BatteryTypeDefaults& row = BatteryTypeDefaults::For(type);
    voltsPerCell = row.voltsPerCell;
    cutoffPerCell = row.cutoffPerCell;
    // For example, NiCd at 20 A per Ah with 1.0 Ah gives a peak of 20 A.
    peakCurrent = row.peakRate * capacityAh;
}

void BatteryProfile::UpdateDescription() {
    // For example, four NiCd cells give "4 NiCd Cells"; one cell gives "Cell".
    description = Format("%d %s %s", cells, TypeName(), cells == 1 ? "Cell" : "Cells");
}

std::string BatteryProfile::DescribeWithCapacity() const {
    return Format("%d %s %s, %.1f Ah", cells, TypeName(), cells == 1 ? "cell" : "cells", capacityAh);
}

const char* BatteryProfile::TypeName() const { return ::TypeName(type); }

void BatteryProfile::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteInt32(kProfileSchema);
        ar.WriteLine(name);
        ar.WriteLine(description);
        ar.WriteInt32(type);
        ar.WriteInt32(cells);
        ar.WriteDouble(voltsPerCell);
        ar.WriteDouble(capacityAh);
        ar.WriteDouble(peakCurrent);
        ar.WriteDouble(cutoffPerCell);
        return;
    }
    // Fields are read back in exactly the order they were written; a schema mismatch throws before
    // any field changes.
    if (ar.ReadInt32() != kProfileSchema) throw ArchiveException(ArchiveException::BadSchema);
    name = ar.ReadLine();
    description = ar.ReadLine();
    type = ar.ReadInt32();
    cells = ar.ReadInt32();
    voltsPerCell = ar.ReadDouble();
    capacityAh = ar.ReadDouble();
    peakCurrent = ar.ReadDouble();
    cutoffPerCell = ar.ReadDouble();
}
