#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The host's local time of a time stamp (seconds since 1970 UTC) and the
// name of its zone at that time (platform/time/HostLocalTime.cpp). POSIX
// hosts give the zone's abbreviation ("CET", "UTC"). Windows gives the
// zone's name as the system calls it ("W. Europe Standard Time", in UTF-8),
// or the name in the TZ variable when that is set, as written there
// ("UTC" for TZ=UTC, "CEST" in summer for TZ=CET-1CEST).
std::tm HostLocalTime(std::int64_t t, std::string& zone);
