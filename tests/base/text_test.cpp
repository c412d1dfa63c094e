/*
 * Checks how text becomes numbers and truth values, how UTF-8 is validated, measured and cut in
 * UTF-16 units, and how strings are split, joined, replaced, trimmed and written as hex. The
 * number conversions take loosely written input: they read what they can from the front and give
 * zero or false when nothing fits, with no error result. Most tests are independent lists of
 * inputs and expected results. The locale test is the exception, as it changes process-wide state
 * and has to put it back.
 */
#include "base/Text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

namespace text = base::text;

namespace {

// One input with the result expected from each of the three conversions, so a row also shows where
// they disagree: "-0.5e2x" is 0 as an integer, which stops at the point, -50 as a real, and false.
struct Conversion {
    const char* input;
    int32_t integer;
    double real;
    // Not the same as a nonzero number. The rows fit a scan that skips leading blanks, signs and
    // zeros and then looks at one character: 1 to 9, Y or T in either case means true. So "00T" is
    // true, while ".5" is false although its real value is 0.5.
    bool truth;
};

// Values as the records read them from reply members and stored texts.
const Conversion kConversions[] = {
    {"", 0, 0, false},
    {"0", 0, 0, false},
    {"42", 42, 42, true},
    {" -12abc", -12, -12, true},
    {"+7", 7, 7, true},
    {"abc", 0, 0, false},
    {"  0005", 5, 5, true},
    {"-", 0, 0, false},
    {"- 5", 0, 0, false},
    {"3.75", 3, 3.75, true},
    {"-0.5e2x", 0, -50, false},
    {"1e", 1, 1, true},
    {".5", 0, 0.5, false},
    {"\t\n 9", 9, 9, true},
    {"yes", 0, 0, true},
    {"Yes", 0, 0, true},
    {"No", 0, 0, false},
    {"true", 0, 0, true},
    {"false", 0, 0, false},
    {"00T", 0, 0, true},
    {"-y", 0, 0, true},
    {"+-0t", 0, 0, true},
    {"000", 0, 0, false},
    {" 0x1", 0, 0, false},
    {"2147483647", 2147483647, 2147483647.0, true},
    {"99999999999999999999", std::numeric_limits<int32_t>::max(), 1e20, true},
    {"-99999999999999999999", std::numeric_limits<int32_t>::min(), -1e20, true},
    {"１２", 0, 0, false},  // full-width digits are not decimal digits here
};

TEST(TextConversion, IntegerRealAndTruthValues) {
    for (const auto& c : kConversions) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text::intValue(c.input), c.integer);
        EXPECT_DOUBLE_EQ(text::doubleValue(c.input), c.real);
        EXPECT_EQ(text::boolValue(c.input), c.truth);
    }
}

// The second and fourth inputs lie one past the 64-bit limits and must clamp rather than wrap
// round.
TEST(TextConversion, LongValueSaturatesAtItsOwnLimits) {
    EXPECT_EQ(text::longValue("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(text::longValue("9223372036854775808"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(text::longValue("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(text::longValue("-9223372036854775809"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(text::longValue(" 1700000000123 ms"), 1700000000123);
    EXPECT_EQ(text::intValue("-2147483648"), std::numeric_limits<int32_t>::min());
}

TEST(TextConversion, RealValueIgnoresTheUserLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the returned pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // A locale with a decimal comma, when the system has one; the result must not change either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(text::doubleValue("116.397128"), 116.397128);
    // The comma ends the number even where the locale would take it as the decimal point.
    EXPECT_DOUBLE_EQ(text::doubleValue("1,5"), 1.0);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextUnicode, Utf16LengthAndPrefix) {
    const std::string chinese = "简历中心";        // 4 characters in the basic plane
    const std::string emoji = "\xF0\x9F\x98\x80";  // U+1F600, a surrogate pair
    EXPECT_EQ(text::utf16Length(""), 0u);
    EXPECT_EQ(text::utf16Length("abc"), 3u);
    EXPECT_EQ(text::utf16Length(chinese), 4u);
    EXPECT_EQ(text::utf16Length(emoji), 2u);
    // 1 unit for the letter, 2 for the surrogate pair and 4 for the Chinese characters.
    EXPECT_EQ(text::utf16Length("a" + emoji + chinese), 7u);

    EXPECT_EQ(text::utf16Prefix(chinese, 2), "简历");
    EXPECT_EQ(text::utf16Prefix("a" + emoji + "b", 2), "a");  // never half a pair
    EXPECT_EQ(text::utf16Prefix("a" + emoji + "b", 3), "a" + emoji);
    EXPECT_EQ(text::utf16Prefix(chinese, 100), chinese);
    EXPECT_EQ(text::utf16Prefix(chinese, 0), "");
}

TEST(TextUnicode, Utf8Validation) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"简历 \xF0\x9F\x98\x80", true},
        {"\x80", false},              // lone continuation byte
        {"\xE4\xB8", false},          // truncated sequence
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xFF", false},
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        // Traced as hex because several of these inputs are not printable text.
        SCOPED_TRACE(text::hexLower(c.bytes));
        EXPECT_EQ(text::isValidUtf8(c.bytes), c.valid);
    }
}

TEST(TextPieces, SplitJoinReplaceTrim) {
    using V = std::vector<std::string>;
    EXPECT_EQ(text::split("a&&b&&c", "&&"), (V{"a", "b", "c"}));
    EXPECT_EQ(text::split("", "&&"), (V{""}));
    // Separators at the ends give empty pieces, which lets join restore the original text.
    EXPECT_EQ(text::split("&&a&&", "&&"), (V{"", "a", ""}));
    EXPECT_EQ(text::split("a&b", "&&"), (V{"a&b"}));
    EXPECT_EQ(text::join({"java", "c++", "会计"}, "&&"), "java&&c++&&会计");
    EXPECT_EQ(text::join({}, "&&"), "");
    EXPECT_EQ(text::join(text::split("x&&y", "&&"), "&&"), "x&&y");

    EXPECT_EQ(text::replaceAll("a\r\nb\nc", "\r\n", "@r@n"), "a@r@nb\nc");
    // Inserted text is not searched again; otherwise this replacement would never end.
    EXPECT_EQ(text::replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(text::replaceAll("abc", "", "x"), "abc");

    EXPECT_EQ(text::trim(" \t 简历\r\n"), "简历");
    EXPECT_EQ(text::trim("   "), "");

    // The explicit length keeps the leading zero byte, which would otherwise end the literal at
    // once.
    EXPECT_EQ(text::hexLower(std::string("\x00\xAB\x7f", 3)), "00ab7f");
    EXPECT_EQ(text::hexUpper(std::string("\x00\xAB\x7f", 3)), "00AB7F");
}

}  // namespace
