/*
 * Breaks seconds since the epoch into local calendar fields and names the zone then in force. On
 * Windows the name comes from the TZ variable's text when it is set, else from the system's zone
 * names in UTF-8; elsewhere it is the tm_zone that localtime_r fills.
 */
#include "data/HostLocalTime.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <time.h>

namespace {

// A zone name of the TZ text ("CET-1CEST,M3.5.0,M10.5.0/3", "<+03>-3"):
// letters, or what stands between < and >. The C library here keeps only
// three letters of each.
std::string TakeZoneName(const char*& p) {
    std::string name;
    if (*p == '<') {
        while (*++p && *p != '>') name += *p;
        if (*p) ++p;
    } else {
        while (std::isalpha(static_cast<unsigned char>(*p))) name += *p++;
    }
    return name;
}

// For "CET-1CEST,M3.5.0,M10.5.0/3" this gives CET, or CEST in summer; "<+03>-3" has no summer
// name, so +03 in either.
std::string ZoneNameOfTz(const char* tz, bool daylight) {
    const char* p = tz;
    const std::string standard = TakeZoneName(p);
    while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == ':')) ++p;
    const std::string summer = TakeZoneName(p);
    return daylight && !summer.empty() ? summer : standard;
}

}  // namespace

std::tm HostLocalTime(std::int64_t t, std::string& zone) {
    const __time64_t value = t;
    std::tm tm{};
    _tzset();
    _localtime64_s(&tm, &value);
    const char* tz = std::getenv("TZ");
    if (tz && *tz) {
        zone = ZoneNameOfTz(tz, tm.tm_isdst > 0);
        return tm;
    }
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    const wchar_t* name = tm.tm_isdst > 0 ? info.DaylightName : info.StandardName;
    char utf8[128];
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
    // The count includes the terminating null, hence n - 1; a failed conversion gives 0 and an
    // empty name.
    zone.assign(utf8, n > 0 ? static_cast<std::size_t>(n - 1) : 0);
    return tm;
}

#else

std::tm HostLocalTime(std::int64_t t, std::string& zone) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm tm{};
    localtime_r(&value, &tm);
    zone = tm.tm_zone ? tm.tm_zone : "";
    return tm;
}

#endif
