// Replies written straight as text say byte for byte what the JSON library writes for the same
// value, and the dates every list shows are the C library's in UTC+8, from year 1 to 9999 and past.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "base/Json.h"
#include "service/JsonText.h"
#include "service/ReplyRows.h"

namespace {

TEST(ReplyText, StringsAreWrittenAsTheJsonLibraryWritesThem) {
    std::vector<std::string> texts = {
        "",
        "plain text",
        "招聘：软件开发工程师（北京/海淀区）",
        "quote \" backslash \\ slash /",
        "tab\tnew\nline\rreturn\bback\fform",
        std::string("nul \0 inside", 12),
        "\x7f delete and \xc2\x80 a C1 control",
        "emoji \xf0\x9f\x98\x80 and U+10FFFF \xf4\x8f\xbf\xbf",
        // Not UTF-8: a lone continuation, a cut sequence, overlong forms, a surrogate, past U+10FFFF,
        // bytes that never begin one.
        "lone \x80 continuation",
        "cut \xe5\xbc",
        "\xe5\xbc",
        "overlong \xc0\xaf and \xe0\x80\xaf",
        "surrogate \xed\xa0\x80",
        "past \xf4\x90\x80\x80",
        "never \xff\xfe",
    };
    for (int c = 0; c < 0x20; ++c) texts.push_back(std::string("control ") + static_cast<char>(c) + "!");
    for (const std::string& text : texts) {
        std::string written;
        service::appendJsonString(written, text);
        EXPECT_EQ(written, base::dumpJson(base::Json(text))) << "for " << base::dumpJson(base::Json(text));
    }
}

TEST(ReplyText, ListsOfObjectsAreWrittenAsTheJsonLibraryWritesThem) {
    struct Row {
        int64_t id;
        std::string name;
    };
    const std::vector<std::vector<Row>> lists = {
        {},
        {{0, ""}},
        {{std::numeric_limits<int64_t>::min(), "a\"b"},
         {-1, "开发"},
         {std::numeric_limits<int64_t>::max(), "\n"}},
    };
    for (const auto& rows : lists) {
        service::JsonText text;
        base::Json json = base::Json::array();
        text.beginArray();
        for (const Row& row : rows) {
            text.beginObject();
            text.key("id");
            text.value(row.id);
            text.key("name");
            text.value(row.name);
            text.key("nested");
            text.beginArray();
            text.value(row.id);
            text.beginObject();
            text.endObject();
            text.value("x");
            text.endArray();
            text.endObject();
            json.push_back(
                {{"id", row.id}, {"name", row.name}, {"nested", {row.id, base::Json::object(), "x"}}});
        }
        text.endArray();
        EXPECT_EQ(text.text(), base::dumpJson(json));
    }
}

// What the C library says of a time in UTC+8, written as the lists write it.
std::string libraryText(int64_t seconds, int fields) {
    const std::time_t shifted = static_cast<std::time_t>(seconds + 8 * 3600);
    std::tm t{};
    gmtime_r(&shifted, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    std::string out = text;
    if (fields >= 5) {
        std::snprintf(text, sizeof text, " %02d:%02d", t.tm_hour, t.tm_min);
        out += text;
    }
    if (fields == 6) {
        std::snprintf(text, sizeof text, ":%02d", t.tm_sec);
        out += text;
    }
    return out;
}

TEST(ReplyText, DatesAreTheCLibrarysInChinaTime) {
    std::vector<int64_t> seconds = {
        0,
        -1,
        -8 * 3600,
        -8 * 3600 - 1,
        86400 - 8 * 3600 - 1,
        951753600 - 8 * 3600,         // 2000-02-29 00:00
        951839999 - 8 * 3600,         // 2000-02-29 23:59:59
        4107456000 - 8 * 3600,        // 2100-03-01 00:00, after a February of 28 days
        4294967295,                   // the last refresh time a row may hold
        -62135596800 - 8 * 3600,      // 0001-01-01 00:00
        253402300799 - 8 * 3600,      // 9999-12-31 23:59:59
        -62135596800 - 8 * 3600 - 1,  // the year before the first
        253402300799 - 8 * 3600 + 1,  // the year after the last
    };
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int64_t> anyTime(-62135596800, 253402300799);
    for (int i = 0; i < 20000; ++i) seconds.push_back(anyTime(random));
    for (int64_t s : seconds) {
        ASSERT_EQ(service::dayText(s), libraryText(s, 3)) << s;
        ASSERT_EQ(service::minuteText(s), libraryText(s, 5)) << s;
        ASSERT_EQ(service::minuteText(s, true), libraryText(s, 6)) << s;
    }
}

class JobsReply : public servicetest::ServiceFixture {};

// The jobs list writes its own text: the reply is what the JSON library writes of what it reads,
// keys in their order, for texts that need escaping too.
TEST_F(JobsReply, TheListIsWhatTheJsonLibraryWritesOfIt) {
    {
        std::lock_guard lock(service->store().mutex());
        service->store().db().exec(
            "UPDATE job SET jobs_name = '开发 \"引号\" \\ 反斜杠' || char(10) || char(1) || 'end' "
            "WHERE id = (SELECT MAX(id) FROM job WHERE subsite_id = 4 AND deleted = 0)");
    }
    const std::vector<std::string> bodies = {
        "mact=jobs&&phonekey=520831&&start=0&&row=10&&subsite_id=4",
        "mact=jobs&&phonekey=520831&&start=0&&row=50&&key=%E5%BC%80%E5%8F%91&&subsite_id=4",
        "mact=jobs&&phonekey=520831&&start=0&&row=10&&key=%E6%B2%A1%E6%9C%89%E8%BF%99%E4%B8%AA%E8%AF%8D",
        "mact=jobs&&phonekey=520831&&start=100000&&row=10",
    };
    bool escaped = false;
    for (const std::string& body : bodies) {
        const servicetest::Raw raw = post(body);
        ASSERT_EQ(raw.json["status"], 1) << raw.body;
        EXPECT_EQ(raw.body, base::dumpJson(raw.json)) << body;
        escaped = escaped || raw.body.find("\\\"引号\\\" \\\\ 反斜杠\\n\\u0001end") != std::string::npos;
    }
    EXPECT_TRUE(escaped) << "the job whose name needs escaping was listed";
    const servicetest::Raw first = post(bodies[0]);
    ASSERT_FALSE(first.json["data"].empty());
    EXPECT_EQ(first.json["data"][0].size(), 9u) << first.body;
}

}  // namespace
