/*
 * Checks battery profiles: the type names, the defaults a new profile and each type give, the
 * description texts, and the record that Serialize writes and reads back. The same Serialize call
 * writes or reads depending on the Archive it is given: a default-built Archive collects bytes,
 * and one built from bytes reads them.
 */
#include <gtest/gtest.h>

#include "data/Archive.h"
#include "data/BatteryProfile.h"
#include "tests/support/TestFiles.h"

namespace {

TEST(BatteryType, NamesAndOther) {
    const char* names[] = {"Lead Acid", "NiCd", "NiMH", "Li-ion", "Carbon-Zinc", "Alkaline", "Li-poly"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(TypeName(i), names[i]);
    // Any index outside 0 to 6 falls to "Other", whether negative or large.
    for (int other : {7, 8, -1, 1000}) EXPECT_STREQ(TypeName(other), "Other") << other;
}

TEST(BatteryProfile, DefaultsAndDescriptions) {
    BatteryProfile p;
    EXPECT_EQ(p.name, "Untitled Battery");
    EXPECT_EQ(p.description, "4 NiCd Cells");
    EXPECT_EQ(p.type, NiCd);
    EXPECT_DOUBLE_EQ(p.voltsPerCell, 1.35);
    EXPECT_DOUBLE_EQ(p.peakCurrent, 20.0);
    EXPECT_DOUBLE_EQ(p.cutoffPerCell, 0.9);
    // UpdateDescription rebuilds the text from the cell count, so one cell drops the plural.
    // DescribeWithCapacity uses a lower-case "cell" and prints the capacity with one decimal, so
    // the default shows as "1.0 Ah".
    p.cells = 1;
    p.UpdateDescription();
    EXPECT_EQ(p.description, "1 NiCd Cell");
    EXPECT_EQ(p.DescribeWithCapacity(), "1 NiCd cell, 1.0 Ah");

    BatteryProfile lead(LeadAcid);
    lead.cells = 6;
    lead.capacityAh = 7;
    EXPECT_EQ(lead.DescribeWithCapacity(), "6 Lead Acid cells, 7.0 Ah");
}

// ApplyTypeDefaults stores a peak current scaled from the capacity: 2.5 Ah alkaline gives 1.25 A
// and 0.6 Ah NiCd gives 12 A. The value is not tied to capacityAh afterwards, and a type outside
// the table gets the Other row.
TEST(BatteryProfile, TypeDefaultsAreStoredValues) {
    BatteryProfile alkaline(Alkaline);
    alkaline.capacityAh = 2.5;
    alkaline.ApplyTypeDefaults();
    EXPECT_DOUBLE_EQ(alkaline.peakCurrent, 1.25);
    BatteryProfile nicd(NiCd);
    nicd.capacityAh = 0.6;
    nicd.ApplyTypeDefaults();
    EXPECT_DOUBLE_EQ(nicd.peakCurrent, 12.0);
    nicd.capacityAh = 5;
    EXPECT_DOUBLE_EQ(nicd.peakCurrent, 12.0);  // not recomputed until applied again
    BatteryProfile outside(42);
    EXPECT_DOUBLE_EQ(outside.voltsPerCell, 1.5);  // the Other row
    EXPECT_DOUBLE_EQ(outside.cutoffPerCell, 1.1);
}

TEST(BatteryProfile, RecordOfTheWorkedExample) {
    BatteryProfile p(LeadAcid);
    p.name = "Pb6";
    p.description = "3 Lead Acid Cells";
    p.cells = 3;
    p.capacityAh = 7.0;
    p.ApplyTypeDefaults();
    Archive out;
    p.Serialize(out);
    // The 66 bytes are a 4-byte schema number, the line "Pb6\n" (4 bytes) and the description line
    // (18), then 40 bytes of little-endian numbers: two int32s and four doubles. Lead acid at 7 Ah
    // stores a peak of 35 A.
    const std::string expected = Hex("02 00 00 00") + "Pb6\n3 Lead Acid Cells\n" +
                                 Hex("00 00 00 00 03 00 00 00 00 00 00 00 00 00 00 40 00 00 00 00 00 00 1C 40"
                                     "00 00 00 00 00 80 41 40 66 66 66 66 66 66 FE 3F");
    EXPECT_EQ(out.Bytes().size(), 66u);
    EXPECT_EQ(out.Bytes(), expected);

    Archive in(out.Bytes());
    BatteryProfile back;
    back.Serialize(in);
    EXPECT_EQ(back.name, "Pb6");
    EXPECT_EQ(back.description, "3 Lead Acid Cells");
    EXPECT_EQ(back.type, LeadAcid);
    EXPECT_EQ(back.cells, 3);
    EXPECT_DOUBLE_EQ(back.capacityAh, 7.0);
    EXPECT_DOUBLE_EQ(back.peakCurrent, 35.0);
    EXPECT_DOUBLE_EQ(back.cutoffPerCell, 1.9);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(BatteryProfile, EmptyStringsAndCrLfLines) {
    BatteryProfile p;
    p.name.clear();
    p.description.clear();
    Archive out;
    p.Serialize(out);
    // 46 is the 66 bytes above less the 3 bytes of "Pb6" and the 17 of the description: empty
    // strings still write their LF.
    EXPECT_EQ(out.Bytes().size(), 46u);

    std::string crlf = out.Bytes();
    // Offset 4 is just past the schema number; the two bare LFs are replaced by CRLF-ended lines,
    // which the reader must accept.
    crlf.replace(4, 2, "Pb\r\nDesc\r\n");
    Archive in(crlf);
    BatteryProfile back;
    back.Serialize(in);
    EXPECT_EQ(back.name, "Pb");
    EXPECT_EQ(back.description, "Desc");
    EXPECT_EQ(back.cells, 4);
}

TEST(BatteryProfile, WrongSchemaIsRejectedBeforeAnyChange) {
    Archive out;
    BatteryProfile().Serialize(out);
    std::string bytes = out.Bytes();
    // Byte 0 is the low byte of the little-endian schema number, so this gives a schema the reader
    // rejects. The throw must come before any field of the target is assigned.
    bytes[0] = 4;
    Archive in(bytes);
    BatteryProfile target(LiIon);
    target.name = "keep";
    try {
        target.Serialize(in);
        FAIL() << "no error";
    } catch (const ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), ArchiveException::BadSchema);
    }
    EXPECT_EQ(target.name, "keep");
    EXPECT_EQ(target.type, LiIon);
}

}  // namespace
