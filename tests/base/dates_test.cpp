/*
 * Checks the conversion between seconds since 1970 and local date texts in four fixed patterns.
 * Texts that fit are parsed and formatted back, texts that do not fit must give no value, and a
 * round trip must survive a change of locale. The results depend on the process's time zone, so
 * each test sets one through the fixture before converting anything, and the fixture restores the
 * earlier zone afterwards.
 */
#include "base/Dates.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using base::dates::Pattern;

namespace {

// Runs a test in a given time zone and puts the previous one back.
class InZone : public ::testing::Test {
  protected:
    void TearDown() override {
        if (saved_) {
            // A zone that was set is put back, and one that was not set is removed again: an empty
            // TZ would not mean the same as a missing one.
            setenv("TZ", saved_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library keeps its own copy of the zone rules, so it has to be told to read TZ
        // again after the change.
        tzset();
    }
    void zone(const char* name) {
        setenv("TZ", name, 1);
        tzset();
    }

  private:
    // Read when the fixture is constructed, before a test body can call zone(), and copied because
    // the text from getenv may not survive a later setenv.
    std::optional<std::string> saved_ =
        std::getenv("TZ") ? std::optional<std::string>(std::getenv("TZ")) : std::nullopt;
};

using DatesTest = InZone;

TEST_F(DatesTest, TextsThatFitTheirPatternGiveLocalTimes) {
    // Shanghai is eight hours ahead of UTC, so 08:30:15 there is 00:30:15 UTC, and 08:00:00 on the
    // first day of 1970 is second 0. Noon in Berlin is 10:00 UTC in July and 11:00 UTC in January.
    const struct {
        const char* zone;
        Pattern pattern;
        const char* text;
        int64_t seconds;
    } cases[] = {
        {"Asia/Shanghai", Pattern::DateTime, "2024-01-05 08:30:15", 1704414615},
        {"Asia/Shanghai", Pattern::Stamp, "20240105083015", 1704414615},
        {"Asia/Shanghai", Pattern::Day, "2024-02-29", 1709136000},
        {"Asia/Shanghai", Pattern::SlashDay, "2024/02/29", 1709136000},
        {"Asia/Shanghai", Pattern::DateTime, "1970-01-01 08:00:00", 0},
        // Summer and winter time of the same zone: the zone decides which applies on the day.
        {"Europe/Berlin", Pattern::DateTime, "2024-07-01 12:00:00", 1719828000},
        {"Europe/Berlin", Pattern::DateTime, "2024-01-01 12:00:00", 1704106800},
        {"Europe/Berlin", Pattern::Stamp, "20240701120000", 1719828000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.text);
        zone(c.zone);
        EXPECT_EQ(base::dates::parse(c.text, c.pattern), c.seconds);
        // The way back must give the very same text, including the leading zeros.
        EXPECT_EQ(base::dates::format(c.seconds, c.pattern), c.text);
    }
}

TEST_F(DatesTest, TextsThatDoNotFitGiveNone) {
    zone("Asia/Shanghai");
    // The rows cover missing digits, extra characters at either end, wrong separators, and values
    // out of range such as month 13, hour 24 or second 60. Days must exist in their month: 1900
    // was no leap year, so its 29 February is refused. A sign or full-width digits do not count as
    // digits.
    const struct {
        Pattern pattern;
        const char* text;
    } cases[] = {
        {Pattern::Day, ""},
        {Pattern::Day, "2024-1-05"},
        {Pattern::Day, "2024-01-05 "},
        {Pattern::Day, " 2024-01-05"},
        {Pattern::Day, "2024/01/05"},
        {Pattern::Day, "2024-01-0a"},
        {Pattern::Day, "2024-13-01"},
        {Pattern::Day, "2024-00-10"},
        {Pattern::Day, "2024-01-00"},
        {Pattern::Day, "2024-02-30"},
        {Pattern::Day, "2023-02-29"},
        {Pattern::Day, "1900-02-29"},
        {Pattern::Day, "2024-04-31"},
        {Pattern::Day, "0000-01-01"},
        {Pattern::Day, "+024-01-05"},
        {Pattern::Day, "２０２４-01-05"},
        {Pattern::Stamp, "2024010508301"},
        {Pattern::Stamp, "202401050830150"},
        {Pattern::Stamp, "20240105240000"},
        {Pattern::Stamp, "20240105086000"},
        {Pattern::Stamp, "20240105083060"},
        {Pattern::Stamp, "2024-01-05 08:30:15"},
        {Pattern::SlashDay, "2024-01-05"},
        {Pattern::SlashDay, "2024/1/5"},
        {Pattern::DateTime, "2024-01-05T08:30:15"},
        {Pattern::DateTime, "2024-01-05 08:30"},
        {Pattern::DateTime, "2024-01-05 08-30-15"},
        {Pattern::DateTime, "2024-01-05"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(base::dates::parse(c.text, c.pattern), std::nullopt);
    }
}

TEST_F(DatesTest, FormatThenParseGivesTheSameSecondWhateverTheLocale) {
    zone("America/New_York");
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the next setlocale call may overwrite the text that the pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "ar_EG.UTF-8");  // when installed: another script's digits must not leak in
    // In New York the second of these is still 28 February 2000, 19:00. The third is the first
    // second of summer time in 2024, and the fourth is 02:00 on the day it ended, just after the
    // repeated hour, so its text has only one meaning.
    for (int64_t t :
         {int64_t{0}, int64_t{951782400}, int64_t{1710054000}, int64_t{1730617200}, int64_t{4102444800}}) {
        const std::string stamp = base::dates::format(t, Pattern::Stamp);
        SCOPED_TRACE(stamp);
        ASSERT_EQ(stamp.size(), 14u);
        EXPECT_EQ(base::dates::parse(stamp, Pattern::Stamp), t);
        const std::string day = base::dates::format(t, Pattern::Day);
        // A day without a time parses to local midnight, which can be earlier than the moment but
        // not later. For second 0 that is 31 December 1969, 00:00 in New York, a negative number
        // that must still be accepted.
        const auto midnight = base::dates::parse(day, Pattern::Day);
        ASSERT_TRUE(midnight);
        EXPECT_EQ(base::dates::format(*midnight, Pattern::Day), day);
        EXPECT_LE(*midnight, t);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
