/*
 * Models a battery for the simulator. Per-cell open-circuit voltage comes from a table of points
 * by chemistry, interpolated on state of charge and multiplied by the cell count. Internal
 * resistance and thermal constants scale with cell count and capacity. DeliverableAmps caps a
 * requested current at what the battery can supply, and TerminalVolts and Discharge both use that
 * capped current. Parse and ParseType read the "TYPE,CELLS,AH" text form.
 */
#include "sim/BatteryModel.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPoints = 9;
// State-of-charge points in falling order; the negative points let a battery drawn beyond its
// rating keep sinking past the knee.
constexpr std::array<double, kPoints> kCharge = {1.0, 0.9, 0.5, 0.2, 0.1, 0.05, 0.0, -0.05, -0.15};

struct Chemistry {
    const char* name;
    std::array<double, kPoints> volts;  // per cell, at kCharge
    // Dividing ohmAh by capacity gives per-cell resistance: Li-ion at 2 Ah is 0.08 / 2 = 0.04 ohm.
    double ohmAh;                       // cell resistance times capacity
};

// Rows in battery type order; the last is "Other", which discharges like alkaline.
constexpr std::array<Chemistry, 8> kChemistries = {{
    {"Lead Acid", {2.13, 2.08, 2.02, 1.97, 1.94, 1.91, 1.84, 1.60, 0.60}, 0.03},
    {"NiCd", {1.40, 1.31, 1.26, 1.21, 1.16, 1.10, 0.96, 0.80, 0.30}, 0.02},
    {"NiMH", {1.42, 1.32, 1.26, 1.21, 1.17, 1.12, 0.97, 0.80, 0.30}, 0.03},
    {"Li-ion", {4.15, 4.02, 3.72, 3.62, 3.48, 3.32, 3.00, 2.70, 1.50}, 0.08},
    {"Carbon-Zinc", {1.55, 1.41, 1.23, 1.10, 1.02, 0.97, 0.88, 0.70, 0.20}, 0.50},
    {"Alkaline", {1.58, 1.45, 1.28, 1.16, 1.09, 1.03, 0.95, 0.70, 0.20}, 0.30},
    {"Li-poly", {4.18, 4.04, 3.74, 3.63, 3.49, 3.33, 3.02, 2.70, 1.50}, 0.06},
    {"Other", {1.58, 1.45, 1.28, 1.16, 1.09, 1.03, 0.95, 0.70, 0.20}, 0.30},
}};

// Battery types are named in any case: "nimh" is "NiMH".
bool SameLetters(const std::string& a, const char* b) {
    const std::string other = b;
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const Chemistry& ChemistryOf(int type) {
    // A type outside 0 to 7 uses the last row, "Other".
    return kChemistries[type >= 0 && type < 8 ? type : 7];
}

}  // namespace

BatteryModel::BatteryModel(int type, int cells, double capacityAh)
    : m_nType(type), m_nCells(cells), m_dCapacityAh(capacityAh) {}

bool BatteryModel::ParseType(const std::string& text, int& type) {
    // Only the first seven rows are matched by name, so "Other" can be chosen only with the digit
    // 7.
    for (int i = 0; i < 7; ++i)
        if (SameLetters(text, kChemistries[i].name)) {
            type = i;
            return true;
        }
    // Besides a name, only a single digit from 0 to 7 is accepted: "07" and "8" both fail.
    if (text.size() != 1 || text[0] < '0' || text[0] > '7') return false;
    type = text[0] - '0';
    return true;
}

bool BatteryModel::Parse(const std::string& text, BatteryModel& out, std::string& error) {
    const auto first = text.find(',');
    const auto second = first == std::string::npos ? first : text.find(',', first + 1);
    if (second == std::string::npos) {
        error = "expected TYPE,CELLS,AH";
        return false;
    }
    // Numbers as written: no blanks, signs of plus or hexadecimal.
    const auto whole = [](const std::string& field, long& value) {
        const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
        return !field.empty() && result.ec == std::errc() && result.ptr == field.data() + field.size();
    };
    const std::string type = text.substr(0, first);
    int value = -1;
    if (!ParseType(type, value)) {
        error = "unknown battery type \"" + type + "\"";
        return false;
    }
    long cells = 0;
    // The cell field is the text between the two commas; anything after a third comma ends up in
    // the capacity field and makes it fail.
    if (!whole(text.substr(first + 1, second - first - 1), cells) || cells < 1 || cells > 99) {
        error = "cells must be a whole number from 1 to 99";
        return false;
    }
    const std::string ahText = text.substr(second + 1);
    double ah = 0;
    const auto parsed = std::from_chars(ahText.data(), ahText.data() + ahText.size(), ah);
    // The capacity must start with a digit, so "+1", "-1", ".5", "inf" and "nan" are rejected
    // before the range check.
    if (ahText.empty() || ahText[0] < '0' || ahText[0] > '9' || parsed.ec != std::errc() ||
        parsed.ptr != ahText.data() + ahText.size() || !(ah > 0.0) || ah > 1000.0) {
        error = "capacity must be a number of amp-hours above 0 and at most 1000";
        return false;
    }
    // out is assigned only on success, so a failed parse leaves it unchanged.
    out = BatteryModel(value, int(cells), ah);
    return true;
}

double BatteryModel::OpenCircuitVolts() const {
    const Chemistry& chem = ChemistryOf(m_nType);
    const double soc = StateOfCharge();
    double perCell = 0.0;
    // At or above full charge the first point is used as it is, with no extrapolation.
    if (soc >= kCharge.front()) {
        perCell = chem.volts.front();
    } else {
        for (int i = 0; i + 1 < kPoints; ++i) {
            if (soc <= kCharge[i] && soc >= kCharge[i + 1]) {
                // For example, Li-ion at a state of charge of 0.7 lies between 0.9 and 0.5. That
                // gives t = 0.2 / 0.4 = 0.5, so the cell sits at 4.02 + 0.5 × (3.72 − 4.02) = 3.87
                // V. Below −0.15 no segment matches, so perCell stays 0.
                const double t = (kCharge[i] - soc) / (kCharge[i] - kCharge[i + 1]);
                perCell = chem.volts[i] + t * (chem.volts[i + 1] - chem.volts[i]);
                break;
            }
        }
    }
    return perCell * m_nCells;
}

double BatteryModel::ResistanceOhms() const {
    // The default battery (Lead Acid, 6 cells, 7 Ah) gives 0.03 / 7 × 6 ≈ 0.026 ohm.
    return ChemistryOf(m_nType).ohmAh / m_dCapacityAh * m_nCells;
}

// An AA-sized cell of 2 Ah in still air; other sizes scale with their
// surface (size^(2/3)) and their mass (size).
constexpr double kCellAh = 2.0;
constexpr double kCellKPerW = 45.0;
constexpr double kCellTauSeconds = 1100.0;

double BatteryModel::ThermalResistanceKPerW() const {
    // For 6 cells of 7 Ah, 42 Ah in total: 45 × (2/42)^(2/3) ≈ 5.9 K/W.
    return kCellKPerW * std::pow(kCellAh / (m_nCells * m_dCapacityAh), 2.0 / 3.0);
}

double BatteryModel::ThermalTimeConstantSeconds() const {
    // The same 42 Ah battery settles with 1100 × cbrt(21) ≈ 3035 s.
    return kCellTauSeconds * std::cbrt(m_nCells * m_dCapacityAh / kCellAh);
}

double BatteryModel::DeliverableAmps(double amps) const {
    // A negative request delivers 0, and the upper cap is the short-circuit current, open-circuit
    // volts over resistance.
    return std::clamp(amps, 0.0, OpenCircuitVolts() / ResistanceOhms());
}

double BatteryModel::TerminalVolts(double amps) const {
    // At the short-circuit cap, the drop through the resistance equals the open-circuit voltage,
    // so the terminal reads 0; the max keeps it from going negative.
    return std::max(0.0, OpenCircuitVolts() - DeliverableAmps(amps) * ResistanceOhms());
}

void BatteryModel::Discharge(double amps, double seconds) {
    // For example, 7 A for 3600 s draws 7 Ah, emptying a 7 Ah battery. Only the deliverable
    // current is counted.
    m_dDrawnAh += DeliverableAmps(amps) * seconds / 3600.0;
}
