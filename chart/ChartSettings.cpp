/*
 * Reads and writes the chart's horizontal axis and the battery-temperature switch in the Chart
 * section.
 */
#include "chart/ChartSettings.h"

#include "data/SettingsStore.h"

ChartSettings ChartSettings::Load(SettingsStore& store) {
    ChartSettings s;
    const int axis = store.GetInt(kSection, "HorizontalAxis", 0);
    // Values outside 0-2 keep the amp-hour default; any stored value other than 1 hides the
    // temperature.
    if (axis >= 0 && axis <= 2) s.axis = static_cast<HorizontalAxis>(axis);
    s.showBatteryTemperature = store.GetInt(kSection, "ShowBatteryTemperature", 0) == 1;
    return s;
}

void ChartSettings::Save(SettingsStore& store) const {
    store.WriteInt(kSection, "HorizontalAxis", static_cast<int>(axis));
    store.WriteInt(kSection, "ShowBatteryTemperature", showBatteryTemperature ? 1 : 0);
}
