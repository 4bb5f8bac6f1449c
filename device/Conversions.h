#pragma once

#include <array>
#include <cstdint>

// The two tables that live on the computer's side, and the free conversions.

struct ProbeRow {
    int degreesF;
    int count;
};
struct CurrentRow {
    int dac;
    double amps;
};

extern const std::array<ProbeRow, 76> kProbeTable;
extern const std::array<CurrentRow, 15> kCurrentTable;

// Counts of 1000 and more mean that no probe is connected: returns false.
bool ProbeCountToTemp(std::uint16_t count, double& degreesF, double& degreesC);
std::uint16_t ProbeTempToCount(double degreesF);
std::uint16_t AmpsToDac(double amps);
