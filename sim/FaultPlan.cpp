/*
 * Parses a comma-separated fault list into a FaultPlan.
 */
#include "sim/FaultPlan.h"

#include <charconv>
#include <sstream>

// The plan is built in a local copy, so out is assigned only when every item parses.
bool FaultPlan::Parse(const std::string& text, FaultPlan& out, std::string& error) {
    FaultPlan plan;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        // Empty items are skipped, so ",," and a trailing comma are allowed.
        if (item.empty()) continue;
        if (item == "nofan" || item == "nocurrent") {
            (item == "nofan" ? plan.fanStuck : plan.currentSensorDead) = true;
            continue;
        }
        const auto eq = item.find('=');
        const std::string name = item.substr(0, eq);
        const std::string valueText = eq == std::string::npos ? "" : item.substr(eq + 1);
        long value = -1;
        const auto parsed = std::from_chars(valueText.data(), valueText.data() + valueText.size(), value);
        // The value is checked before the name, so an unknown item without "=" is reported as
        // needing a count. Counts range from 0 to 1000000000, with no sign or blanks.
        if (valueText.empty() || parsed.ec != std::errc() || parsed.ptr != valueText.data() + valueText.size() ||
            value < 0 || value > 1000000000) {
            error = "fault \"" + item + "\" needs a count, e.g. " + name + "=5";
            return false;
        }
        const int n = static_cast<int>(value);
        // If the same fault appears twice, the later value wins.
        if (name == "checksum") plan.checksumEvery = n;
        else if (name == "stale") plan.staleEvery = n;
        else if (name == "zero") plan.zeroEvery = n;
        else if (name == "short") plan.shortEvery = n;
        else if (name == "noanswer") plan.noAnswerAfter = n;
        else if (name == "unplug") plan.unplugAfter = n;
        else if (name == "late") plan.lateMs = n;
        else {
            error = "unknown fault \"" + name + "\"";
            return false;
        }
    }
    out = plan;
    return true;
}
