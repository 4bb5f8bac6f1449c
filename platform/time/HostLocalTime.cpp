#include "data/HostLocalTime.h"

#ifdef _WIN32
#define NOMINMAX
#include <windows.h>

#include <cstdlib>
#include <time.h>

std::tm HostLocalTime(std::int64_t t, std::string& zone) {
    const __time64_t value = t;
    std::tm tm{};
    _tzset();
    _localtime64_s(&tm, &value);
    const char* tz = std::getenv("TZ");
    if (tz && *tz) {
        zone = _tzname[tm.tm_isdst > 0 ? 1 : 0];
        return tm;
    }
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    const wchar_t* name = tm.tm_isdst > 0 ? info.DaylightName : info.StandardName;
    char utf8[128];
    const int n = WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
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
