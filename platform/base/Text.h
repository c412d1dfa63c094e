#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small text semantics the whole system shares, written once.
namespace base::text {

bool isValidUtf8(std::string_view s);

// Leading spaces, an optional sign, then the leading digits; anything else gives 0. Saturates at the
// type's limits, never throws.
int32_t intValue(std::string_view s);
int64_t longValue(std::string_view s);
// Leading spaces, then a decimal number (sign, digits, point, exponent) as far as it goes; else 0.
double doubleValue(std::string_view s);
// True for a text that, after leading spaces, signs and zeros, starts with "Y", "y", "T", "t" or a
// digit 1 to 9.
bool boolValue(std::string_view s);

// Length in UTF-16 code units (what the user-visible length limits count); a byte that is not part
// of well-formed UTF-8 counts as one unit.
size_t utf16Length(std::string_view s);
// The longest prefix holding at most `units` UTF-16 code units, never cutting a character.
std::string utf16Prefix(std::string_view s, size_t units);

// "" gives one empty part; a separator at either end gives an empty part there.
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
std::string hexUpper(std::string_view bytes);
std::string hexLower(std::string_view bytes);
// Without leading and trailing ASCII white space (space, tab, CR, LF, VT, FF).
std::string trim(std::string_view s);

}  // namespace base::text
