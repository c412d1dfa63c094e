/*
 * Reads numbers and flags from the start of a text, checks and measures UTF-8, and splits, joins,
 * replaces, trims and hex-encodes strings. The number readers skip white space, take the prefix
 * that fits and do not report what follows it. Validation and the UTF-16 functions share one
 * decoder, sequenceLength, but differ on malformed bytes: isValidUtf8 stops there, while
 * utf16Length and utf16Prefix step over one byte and go on. Inputs are views and text results are
 * new strings. The one state kept between calls is the C locale that doubleValue converts in.
 */
#include "base/Text.h"

#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <limits>

namespace base::text {

namespace {

// Does not depend on the locale, and takes negative chars, which std::isspace must not be given.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

size_t skipSpaces(std::string_view s, size_t i = 0) {
    while (i < s.size() && isSpace(s[i])) ++i;
    return i;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t sequenceLength(std::string_view s, size_t i, char32_t* codePoint = nullptr) {
    // `i` must be below s.size(), since the lead byte is read without a check. `codePoint` is
    // written only when a sequence is accepted.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    size_t n;
    char32_t cp;
    if (b0 < 0x80) {
        if (codePoint) *codePoint = b0;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        // The lead bytes C0 and C1 are left out, as they could only begin overlong forms of ASCII
        // characters.
        n = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        cp = b0 & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this must come before the
    // continuation bytes are read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds its low six bits: for E2 82 AC, cp goes from 0x2 to 0x82 to
        // 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return 0;
    }
    if (codePoint) *codePoint = cp;
    return n;
}

// `Int` must be signed. Without a digit after the spaces and sign the loop does not run and the
// result is 0, so "abc", "-" and "0" cannot be told apart.
template <typename Int>
Int leadingInteger(std::string_view s) {
    size_t i = skipSpaces(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    // Accumulate towards the sign so that the minimum is reachable; saturate on overflow.
    Int value = 0;
    bool saturated = false;
    for (; i < s.size() && isDigit(s[i]); ++i) {
        if (saturated) continue;
        const Int digit = static_cast<Int>(s[i] - '0');
        if (negative) {
            // Tests before multiplying, because signed overflow is undefined. For int32_t at
            // -214748364, digit 8 gives the bound -214748364 and the step reaches the minimum,
            // -2147483648; digit 9 gives the bound -214748363, so the value saturates.
            if (value < (std::numeric_limits<Int>::min() + digit) / 10) {
                value = std::numeric_limits<Int>::min();
                saturated = true;
            } else {
                value = value * 10 - digit;
            }
        } else {
            // The mirror of the negative case: at 214748364, digit 7 still fits int32_t and digit
            // 8 saturates to 2147483647.
            if (value > (std::numeric_limits<Int>::max() - digit) / 10) {
                value = std::numeric_limits<Int>::max();
                saturated = true;
            } else {
                value = value * 10 + digit;
            }
        }
    }
    return value;
}

// Made once, on the first call (thread-safe as a local static), and kept until the program ends.
// It is null if newlocale fails, which callers must check.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

}  // namespace

bool isValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = sequenceLength(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

int32_t intValue(std::string_view s) {
    return leadingInteger<int32_t>(s);
}

int64_t longValue(std::string_view s) {
    return leadingInteger<int64_t>(s);
}

double doubleValue(std::string_view s) {
    // Take the longest prefix shaped like a decimal number, then convert it in the C locale (the
    // user's locale may use a comma as its decimal point).
    const size_t start = skipSpaces(s);
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // Counts digits on both sides of the point, so ".5" and "5." are numbers while "." and "-."
    // give 0.
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        // Looks ahead with `j` and moves `i` only once an exponent digit is found, so "2e" and
        // "2e+" are read as 2.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    // strtod needs a terminated string, which a view does not promise. Cutting at the prefix also
    // keeps it from reading forms such as "0x10", which gives 0 here.
    const std::string number(s.substr(start, i - start));
    const locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr)) return std::strtod(number.c_str(), nullptr);
    return strtod_l(number.c_str(), nullptr, locale);
}

bool boolValue(std::string_view s) {
    // Signs and zeros are skipped in any number and order: "-007" is true by its 7, "00" is false.
    size_t i = skipSpaces(s);
    while (i < s.size() && (s[i] == '+' || s[i] == '-' || s[i] == '0')) ++i;
    if (i >= s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

size_t utf16Length(std::string_view s) {
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        const size_t n = sequenceLength(s, i, &cp);
        if (n == 0) {  // a stray byte counts as one replacement character
            ++units;
            ++i;
            continue;
        }
        // Code points from U+10000 up take a surrogate pair in UTF-16.
        units += cp >= 0x10000 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string utf16Prefix(std::string_view s, size_t units) {
    size_t used = 0;
    size_t i = 0;
    while (i < s.size()) {
        char32_t cp = 0;
        size_t n = sequenceLength(s, i, &cp);
        size_t need = cp >= 0x10000 ? 2 : 1;
        // For a malformed byte `cp` is still 0; it is kept in the prefix as one byte and one unit,
        // matching utf16Length.
        if (n == 0) {
            n = 1;
            need = 1;
        }
        // Stops before a character that does not fit whole: "a" followed by U+1F600 needs 3 units,
        // so a limit of 2 gives just "a".
        if (used + need > units) break;
        used += need;
        i += n;
    }
    return std::string(s.substr(0, i));
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> parts;
    // An empty separator would be found at `from` every time without moving on, and the loop below
    // would not end.
    if (separator.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    size_t from = 0;
    while (true) {
        const size_t at = s.find(separator, from);
        if (at == std::string_view::npos) {
            // `from` may equal s.size() after a trailing separator; substr allows that and gives
            // the empty last part.
            parts.emplace_back(s.substr(from));
            return parts;
        }
        parts.emplace_back(s.substr(from, at - from));
        from = at + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

// Works from left to right over matches that do not overlap, and does not search inserted text
// again: "aaa" with "aa" replaced by "b" gives "ba".
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (true) {
        const size_t at = s.find(from, pos);
        if (at == std::string_view::npos) break;
        out.append(s.substr(pos, at - pos));
        out.append(to);
        pos = at + from.size();
    }
    out.append(s.substr(pos));
    return out;
}

namespace {
// `digits` must hold 16 characters. The cast to unsigned char keeps bytes from 0x80 up from giving
// a negative index.
std::string hex(std::string_view bytes, const char* digits) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 0x0F]);
    }
    return out;
}
}  // namespace

std::string hexUpper(std::string_view bytes) {
    return hex(bytes, "0123456789ABCDEF");
}

std::string hexLower(std::string_view bytes) {
    return hex(bytes, "0123456789abcdef");
}

std::string trim(std::string_view s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

}  // namespace base::text
