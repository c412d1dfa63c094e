/*
 * Pins down the JSON helpers: parseJson accepts exactly one well-formed value or gives none,
 * dumpJson writes text even from invalid UTF-8, and presence and member tell apart missing, null
 * and real members.
 */
#include "base/Json.h"

#include <gtest/gtest.h>

using base::Json;
using base::Presence;

namespace {

TEST(Json, ParsesOneValueOrGivesNone) {
    const struct {
        // A std::string, not a C string, so that the case with an embedded NUL keeps all its
        // bytes: 7 of JSON, the NUL and 7 of garbage make 15.
        std::string text;
        bool parses;
    } cases[] = {
        {R"({"status":"1","data":[{"name":"简历"}]})", true},
        {R"({"data":"a@r@nb"})", true},
        {"  [1, 2.5, null, true]\n", true},
        {"\"text\"", true},
        {"", false},
        {"<html><body>500</body></html>", false},
        {"{\"data\":\"a\rb\"}", false},  // a raw control character inside a string
        {"{\"data\":\"a\nb\"}", false},
        {"{\"a\":1} {\"b\":2}", false},  // two values
        {"{\"a\":1,}", false},
        {"{\"a\":\"\xFF\"}", false},                     // not UTF-8
        {std::string("{\"a\":1}\0garbage", 15), false},  // a NUL byte
        {std::string(100000, '['), false},               // nesting deeper than any reply
        {std::string(400, '[') + std::string(400, ']'), true},
    };
    for (const auto& c : cases) {
        // Cut short because one case is 100000 brackets long.
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(base::parseJson(c.text).has_value(), c.parses);
    }
}

TEST(Json, DumpReplacesInvalidUtf8AndKeepsChineseReadable) {
    EXPECT_EQ(base::dumpJson(Json{{"name", "张三"}}), "{\"name\":\"张三\"}");
    // The lone 0xFF becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_EQ(base::dumpJson(Json("a\xFFz")), "\"a\xEF\xBF\xBDz\"");
    EXPECT_EQ(base::dumpJson(Json::array({1, 2}), 1), "[\n 1,\n 2\n]");
}

TEST(Json, PresenceAndMembers) {
    const Json reply = {{"status", 1}, {"data", nullptr}, {"errormsg", ""}};
    EXPECT_EQ(base::presence(reply, "status"), Presence::Present);
    EXPECT_EQ(base::presence(reply, "data"), Presence::Null);
    EXPECT_EQ(base::presence(reply, "total"), Presence::Absent);
    EXPECT_EQ(base::presence(Json::array({1}), "status"), Presence::Absent);
    ASSERT_NE(base::member(reply, "errormsg"), nullptr);
    EXPECT_EQ(*base::member(reply, "errormsg"), "");
    // member() treats a null value like a missing one; only presence() separates the two.
    EXPECT_EQ(base::member(reply, "data"), nullptr);
    EXPECT_EQ(base::member(reply, "total"), nullptr);
    EXPECT_EQ(base::member(Json("text"), "status"), nullptr);
}

}  // namespace
