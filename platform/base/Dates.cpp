/*
 * Turns seconds since 1970 into local date text and back, in a few fixed layouts. Parsing walks
 * the text beside a template, gathers the digits into fields, checks them and leaves the time zone
 * to mktime. The layouts stand both in templateOf and in the print formats of format(), so the two
 * must change together.
 */
#include "base/Dates.h"

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace base::dates {

namespace {

// The pattern's own text: each letter stands for one ASCII digit of its field, anything else must
// appear as it is.
std::string_view templateOf(Pattern pattern) {
    switch (pattern) {
        case Pattern::Day:
            return "yyyy-MM-dd";
        case Pattern::Stamp:
            return "yyyyMMddHHmmss";
        case Pattern::SlashDay:
            return "yyyy/MM/dd";
        case Pattern::DateTime:
            break;
    }
    return "yyyy-MM-dd HH:mm:ss";
}

// 2024 and 2000 are leap years; 1900 is not.
bool isLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; parse checks that first.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

}  // namespace

std::string format(int64_t secondsSince1970, Pattern pattern) {
    ::tzset();  // follow a change of the time zone while running
    const time_t t = static_cast<time_t>(secondsSince1970);
    std::tm local{};
    // Fails when the year does not fit an int; the caller then gets an empty text.
    if (::localtime_r(&t, &local) == nullptr) return {};
    const int year = local.tm_year + 1900;
    char out[64];
    switch (pattern) {
        case Pattern::Day:
            std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, local.tm_mon + 1, local.tm_mday);
            break;
        case Pattern::Stamp:
            std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d", year, local.tm_mon + 1, local.tm_mday,
                          local.tm_hour, local.tm_min, local.tm_sec);
            break;
        case Pattern::SlashDay:
            std::snprintf(out, sizeof out, "%04d/%02d/%02d", year, local.tm_mon + 1, local.tm_mday);
            break;
        case Pattern::DateTime:
            std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", year, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
            break;
    }
    return out;
}

std::optional<int64_t> parse(std::string_view text, Pattern pattern) {
    const std::string_view form = templateOf(pattern);
    // Equal lengths let the loop use one index for both texts.
    if (text.size() != form.size()) return std::nullopt;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (size_t i = 0; i < form.size(); ++i) {
        const char c = text[i];
        int* field = nullptr;
        switch (form[i]) {
            case 'y':
                field = &year;
                break;
            case 'M':
                field = &month;
                break;
            case 'd':
                field = &day;
                break;
            case 'H':
                field = &hour;
                break;
            case 'm':
                field = &minute;
                break;
            case 's':
                field = &second;
                break;
            default:
                if (c != form[i]) return std::nullopt;
                continue;
        }
        // The year of "2024-05-01" grows as 2, 20, 202, 2024. No field has more than four digits,
        // so none can overflow.
        if (c < '0' || c > '9') return std::nullopt;
        *field = *field * 10 + (c - '0');
    }
    // The month's range is tested before daysInMonth uses it. 2023-02-29 fails here, since mktime
    // would quietly turn it into March 1.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;  // let the zone's rules say whether summer time applies on that day
    // -1 is also a real result, the last second before 1970, so only errno marks a failure, and it
    // must be cleared first.
    errno = 0;
    const time_t t = ::mktime(&local);
    if (t == static_cast<time_t>(-1) && errno != 0) return std::nullopt;
    return static_cast<int64_t>(t);
}

}  // namespace base::dates
