#pragma once

#include <cstdint>
#include <string>

// printf-style formatting into bytes, and local-time formatting, as the
// program's texts and files are written.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
void AppendFormat(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The local time of a time stamp (seconds since 1970 UTC), split up.
struct LocalTime {
    int year;   // e.g. 2001
    int month;  // 1 to 12
    int day;
    int hour;
    int minute;
    int second;
};
LocalTime ToLocalTime(std::int64_t t);
// strftime of the local time.
std::string FormatLocalTime(std::int64_t t, const char* format);

// The shortest text that reads back as the same double: 20 as "20", 0.1 as
// "0.1"; always with a period. Empty for a value that is not finite.
std::string ShortestNumber(double value);

// A field of a CSV file for other tools: the text as UTF-8 (TextDecoding),
// between double quotes, its own doubled, when it holds a comma, a double
// quote, a line break or blanks at either end.
std::string CsvField(const std::string& text);

// A duration as h:mm:ss, such as "12:03:09".
std::string FormatDuration(std::int64_t seconds);

// The leading decimal number of a text ("12.5 V" gives 12.5); 0 when the
// text does not start with one. Leading blanks are skipped.
double LeadingNumber(const std::string& text);

// A message with its %1 (and %2) placeholders filled in, as the string
// table's texts are used.
std::string FillPlaceholders(std::string text, const std::string& first, const std::string& second = "");
