#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Fixed date patterns in local time, Gregorian calendar, ASCII digits, whatever the locale.
namespace base::dates {

enum class Pattern {
    Day,       // "yyyy-MM-dd"
    Stamp,     // "yyyyMMddHHmmss"
    SlashDay,  // "yyyy/MM/dd"
    DateTime,  // "yyyy-MM-dd HH:mm:ss"
};

std::string format(int64_t secondsSince1970, Pattern pattern);
// None when the text does not fit the pattern exactly (length, digits, separators, valid date).
std::optional<int64_t> parse(std::string_view text, Pattern pattern);

}  // namespace base::dates
