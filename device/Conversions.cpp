/*
 * Converts between probe counts and temperature, and between current and DAC values, by linear
 * interpolation in fixed tables. The probe table pairs falling counts with rising temperatures,
 * from 30 °F to 180 °F in 2 °F steps. The current table is searched for the pair of rows around
 * the asked current. Out-of-table inputs are clamped to an end value, except for high currents,
 * which use a linear formula.
 */
#include "device/Conversions.h"

#include <algorithm>

namespace {

// The counts must fall strictly from row to row, or the interpolation could divide by zero.
constexpr std::array<int, 76> kProbeCounts = {
    800, 780, 760, 742, 722, 703, 684, 660, 642, 625, 607, 588, 571, 552, 534, 517,
    499, 484, 469, 453, 439, 425, 411, 398, 386, 374, 362, 350, 339, 329, 315, 306,
    296, 288, 280, 272, 264, 255, 249, 242, 235, 227, 219, 213, 208, 201, 195, 189,
    183, 179, 173, 167, 162, 158, 153, 149, 144, 141, 137, 133, 129, 125, 122, 119,
    115, 112, 109, 106, 103, 100, 98,  95,  93,  90,  88,  85};

constexpr std::array<ProbeRow, 76> MakeProbeTable() {
    std::array<ProbeRow, 76> rows{};
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = ProbeRow{30 + 2 * static_cast<int>(i), kProbeCounts[i]};
    return rows;
}

}  // namespace

const std::array<ProbeRow, 76> kProbeTable = MakeProbeTable();

const std::array<CurrentRow, 15> kCurrentTable = {{
    {60, 0.047},  {65, 0.086},  {70, 0.164},  {82, 0.333},  {123, 0.947},
    {164, 1.551}, {205, 2.17},  {250, 2.844}, {328, 4.02},  {410, 5.235},
    {492, 6.46},  {574, 7.69},  {656, 8.923}, {738, 10.153}, {820, 11.383},
}};

bool ProbeCountToTemp(std::uint16_t count, double& degreesF, double& degreesC) {
    if (count >= 1000) return false;
    const int n = count;
    // Clamps outside the table: counts below 85 read 180 °F and counts above 800 read 30 °F.
    double f = n < kProbeTable.back().count ? 180.0 : 30.0;
    for (std::size_t i = 0; i + 1 < kProbeTable.size(); ++i) {
        const ProbeRow& hi = kProbeTable[i];
        const ProbeRow& lo = kProbeTable[i + 1];
        if (hi.count >= n && n >= lo.count) {
            // For count 790, between 800 at 30 °F and 780 at 32 °F, this gives 30 + 10/20 × 2 = 31
            // °F, about -0.56 °C.
            f = hi.degreesF + static_cast<double>(hi.count - n) / (hi.count - lo.count) *
                                  (lo.degreesF - hi.degreesF);
            break;
        }
    }
    degreesF = f;
    degreesC = (f - 32.0) * 0.5555555555555556;
    return true;
}

std::uint16_t ProbeTempToCount(double degreesF) {
    // Temperatures above 180 °F give count 85 and those below 30 °F give 800. The interpolation
    // truncates toward the warm row's count.
    int count = degreesF > 180.0 ? 85 : 800;
    for (std::size_t i = 0; i + 1 < kProbeTable.size(); ++i) {
        const ProbeRow& cold = kProbeTable[i];
        const ProbeRow& warm = kProbeTable[i + 1];
        if (cold.degreesF <= degreesF && degreesF <= warm.degreesF) {
            count = warm.count + static_cast<int>((warm.degreesF - degreesF) /
                                                  (warm.degreesF - cold.degreesF) *
                                                  (cold.count - warm.count));
            break;
        }
    }
    return static_cast<std::uint16_t>(count);
}

std::uint16_t AmpsToDac(double amps) {
    if (amps < kCurrentTable.front().amps) return 0;
    // Capped at 65535 so the result fits the 16-bit return.
    if (amps >= kCurrentTable.back().amps)
        return static_cast<std::uint16_t>(std::min(amps * 66.67 + 61.163, 65535.0));
    for (std::size_t i = 0; i + 1 < kCurrentTable.size(); ++i) {
        const CurrentRow& lo = kCurrentTable[i];
        const CurrentRow& hi = kCurrentTable[i + 1];
        // Truncates: 0.1 A between 0.086 A and 0.164 A adds 0.897 to 65 and returns 65.
        if (lo.amps <= amps && amps <= hi.amps)
            return static_cast<std::uint16_t>(
                lo.dac + static_cast<int>((amps - lo.amps) / (hi.amps - lo.amps) * (hi.dac - lo.dac)));
    }
    // Only a NaN current, which fails every comparison above, reaches this return.
    return 0;
}
