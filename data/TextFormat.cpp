/*
 * Builds the program's text out of values. printf-style formatting grows a std::string to fit, and
 * local times are broken down and passed through strftime by way of HostLocalTime, with %Z
 * becoming the host's own zone name. Numbers get their shortest round-trip text, CSV fields are
 * written as UTF-8 and durations as h:mm:ss. A leading number is parsed like strtod, and %1/%2
 * placeholders are filled in. Format and AppendFormat share AppendV; the other functions stand
 * alone.
 */
#include "data/TextFormat.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/TextDecoding.h"
#include "data/HostLocalTime.h"

namespace {

// A va_list can be used only once, so the first try runs on a copy into a 256-byte stack buffer.
// If the text needs more, n gives its exact length, and the second pass writes straight into the
// string, sized one byte larger for vsnprintf's terminating NUL and then trimmed. A negative n
// appends nothing.
void AppendV(std::string& out, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.append(small, static_cast<std::size_t>(n));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + start, static_cast<std::size_t>(n) + 1, format, args);
    out.resize(start + static_cast<std::size_t>(n));
}

// The zone name HostLocalTime fills in is not needed here and is dropped.
std::tm LocalTm(std::int64_t t) {
    std::string zone;
    return HostLocalTime(t, zone);
}

}  // namespace

std::string Format(const char* format, ...) {
    std::string out;
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
    return out;
}

void AppendFormat(std::string& out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendV(out, format, args);
    va_end(args);
}

LocalTime ToLocalTime(std::int64_t t) {
    const std::tm tm = LocalTm(t);
    // tm counts years from 1900 and months from 0.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatLocalTime(std::int64_t t, const char* format) {
    std::string zone;
    const std::tm tm = HostLocalTime(t, zone);
    // The zone's name as the host gives it, not as the C library guesses it.
    std::string expanded;
    // Each %Z becomes the zone name, with any % in it doubled so that strftime prints it as is.
    // Any other % takes its next character along, so "%%Z" stays a literal "%Z". For example, zone
    // "A%B" turns "%%%Z" into "%%A%%B".
    for (const char* at = format; *at; ++at) {
        if (at[0] == '%' && at[1] == 'Z') {
            for (const char c : zone) expanded += c == '%' ? std::string("%%") : std::string(1, c);
            ++at;
        } else {
            expanded += at[0];
            if (at[0] == '%' && at[1]) expanded += *++at;
        }
    }
    char buffer[256];
    // strftime returns 0 when the result does not fit in 256 bytes, which gives an empty string.
    const std::size_t n = std::strftime(buffer, sizeof buffer, expanded.c_str(), &tm);
    return std::string(buffer, n);
}

std::string ShortestNumber(double value) {
    if (!std::isfinite(value)) return {};
    char buffer[32];
    // to_chars with no format chosen writes the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string CsvField(const std::string& text) {
    const std::string utf8 = TextDecoding::ToUtf8(text);
    const bool quoted = utf8.find_first_of(",\"\r\n") != std::string::npos ||
                        (!utf8.empty() && (utf8.front() == ' ' || utf8.back() == ' '));
    // For example, say "hi" becomes "say ""hi""" between quotes.
    if (!quoted) return utf8;
    std::string out = "\"";
    for (const char c : utf8) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + '"';
}

std::string FormatDuration(std::int64_t seconds) {
    const auto s = static_cast<long long>(seconds);
    // Hours are not wrapped at 24. For example, 43389 gives 12, then 723 % 60 = 3, then 9, so
    // "12:03:09".
    return Format("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

double LeadingNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The start is taken after the blanks but before the sign, so strtod keeps the sign.
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // A sign or a period with no digit around it gives 0.
    if (mantissa == 0) return 0.0;
    // An exponent counts only when it is complete.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const std::size_t mark = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        // For "12e+x" the reading goes back to the 'e', so only "12" is parsed.
        if (digits() == 0) i = mark;
    }
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

std::string FillPlaceholders(std::string text, const std::string& first, const std::string& second) {
    // Only the first %1 is replaced, and the search for %2 runs on the filled text, so a %2 inside
    // `first` is replaced too.
    if (const auto at = text.find("%1"); at != std::string::npos) text.replace(at, 2, first);
    if (const auto at = text.find("%2"); at != std::string::npos) text.replace(at, 2, second);
    return text;
}
