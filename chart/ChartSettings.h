#pragma once

#include "chart/HorizontalAxis.h"

class SettingsStore;

// The chart's saved settings, in the Chart section: what the horizontal axis
// counts (HorizontalAxis: 0 amp-hours, 1 time, 2 watt-hours), and whether the
// battery temperature is drawn beside the volts.
struct ChartSettings {
    HorizontalAxis axis = HorizontalAxis::AmpHours;
    bool showBatteryTemperature = false;

    // Values that are missing or out of range read as the defaults.
    static ChartSettings Load(SettingsStore& store);
    void Save(SettingsStore& store) const;

    static constexpr const char* kSection = "Chart";
};
