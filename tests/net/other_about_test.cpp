/*
 * Checks the feedback, about-text and version-check calls of ITF_Other against scripted service
 * replies. One test compares the operation name and request text that each call sends. The others
 * script a reply for an operation, make the call, then compare the returned value and the
 * collected alerts. The alerts matter as much as the value, because several different replies lead
 * to the same zero or empty result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/ITF_Other.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

class FeedbackAboutVersionTest : public testsupport::RequestFixture {};

TEST_F(FeedbackAboutVersionTest, EachRequestSendsItsFields) {
    // Fields are separated by &&, so ampersands inside a value must be escaped: the feedback
    // text's && arrives as %26%26, while the Chinese characters stay as they are. An empty contact
    // still sends its tel field. For the about call, 0 selects act=about, and both 1 and -3 select
    // act=version.
    const std::vector<Sent> cases = {
        {"feedback", [] { ITF_Other().suggestByInfotype(2, "界面很好&&快", "13900000000"); }, "suggest",
         "&&infotype=2&&feedback=界面很好%26%26快&&tel=13900000000"},
        {"feedback without contact", [] { ITF_Other().suggestByInfotype(4, "投诉", ""); }, "suggest",
         "&&infotype=4&&feedback=投诉&&tel="},
        {"about data", [] { ITF_Other().aboutUsByActType(0); }, "about_us", "&&act=about"},
        {"version text", [] { ITF_Other().aboutUsByActType(1); }, "about_us", "&&act=version"},
        {"version text, any other value", [] { ITF_Other().aboutUsByActType(-3); }, "about_us",
         "&&act=version"},
        {"version check", [] { ITF_Other().upgrade("2.1"); }, "upgrade_ios", "&&version=2.1"},
    };
    expectEachSends(cases);
    // Looked at once after the whole table, so a failure here does not tell which request raised
    // the alert.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(FeedbackAboutVersionTest, FeedbackGivesTheNewIdOrZero) {
    struct Case {
        const char* what;
        Scripted reply;
        int id;
        std::vector<std::string> alerts;
    };
    // The id is accepted as a number or as text, so "16" gives 16. Zero covers both an accepted
    // reply without a usable id and a refusal; only the alert tells them apart. With status 0 the
    // id 15 in the data is ignored.
    const std::vector<Case> cases = {
        {"an id", Scripted::status(1, {{"id", 15}}), 15, {}},
        {"an id as text", Scripted::status(2, {{"id", "16"}}), 16, {}},
        {"no id", Scripted::status(1, Json::object()), 0, {}},
        {"null data", Scripted::status(1, nullptr), 0, {}},
        {"text data", Scripted::status(1, "ok"), 0, {}},
        {"status 0 alerts", Scripted::status(0, {{"id", 15}}, "提交太频繁"), 0, {"提交太频繁"}},
        {"no reply", Scripted::noReply(), 0, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        service.on("suggest", c.reply);
        EXPECT_EQ(ITF_Other().suggestByInfotype(1, "意见", "qq 1234"), c.id) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(FeedbackAboutVersionTest, AboutDataShapes) {
    struct Case {
        const char* what;
        Scripted reply;
        // No value means the request was refused or unanswered. An accepted reply with unusable
        // data gives a default record instead.
        std::optional<T_AboutUs> expected;
        std::vector<std::string> alerts;
    };
    // The shape of the data decides what is filled: an object gives the four contact fields and
    // its version member is skipped, while a plain text fills version alone. A null member leaves
    // its field at the default.
    const std::vector<Case> cases = {
        {"the about object",
         Scripted::status(1, {{"sitename", "人才网"},
                              {"website", "http://www.example.cn"},
                              {"introduce", "本地招聘"},
                              {"tel", "0371-12345678"},
                              {"version", "不读"}}),
         T_AboutUs{.sitename = "人才网",
                   .website = "http://www.example.cn",
                   .introduce = "本地招聘",
                   .tel = "0371-12345678"},
         {}},
        {"an object without a telephone",
         Scripted::status(2, {{"sitename", "人才网"}, {"tel", nullptr}}),
         T_AboutUs{.sitename = "人才网"},
         {}},
        {"a text is the version only", Scripted::status(1, "1.3.0"), T_AboutUs{.version = "1.3.0"}, {}},
        {"null data gives an empty record", Scripted::status(1, nullptr), T_AboutUs{}, {}},
        {"a list gives an empty record",
         Scripted::status(1, Json::array({{{"sitename", "x"}}})),
         T_AboutUs{},
         {}},
        {"status 0 alerts", Scripted::status(0, "1.3.0", "暂无信息"), std::nullopt, {"暂无信息"}},
        {"no reply", Scripted::noReply(), std::nullopt, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        service.on("about_us", c.reply);
        // The argument is 0 even for the plain text reply, which shows that the reader follows the
        // data and not the act requested.
        EXPECT_EQ(ITF_Other().aboutUsByActType(0), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(FeedbackAboutVersionTest, VersionCheckGivesANonEmptyTextAndNeverAlertsARefusal) {
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<std::string> offered;
        std::vector<std::string> alerts;
    };
    // Only a non-empty text counts as an offer; the number 2.2 is not converted. Status 0 carries
    // a message here too, yet raises no alert, unlike in the two tests above. A missing reply
    // still alerts.
    const std::vector<Case> cases = {
        {"a newer version", Scripted::status(1, "2.2"), "2.2", {}},
        {"status 2", Scripted::status(2, "2.2"), "2.2", {}},
        {"an empty text", Scripted::status(1, ""), std::nullopt, {}},
        {"null data", Scripted::status(1, nullptr), std::nullopt, {}},
        {"no data", Scripted::json({{"status", 1}}), std::nullopt, {}},
        {"a number", Scripted::status(1, 2.2), std::nullopt, {}},
        {"an object", Scripted::status(1, {{"version", "2.2"}}), std::nullopt, {}},
        {"status 0 is silent", Scripted::status(0, "2.2", "已是最新"), std::nullopt, {}},
        {"no reply", Scripted::noReply(), std::nullopt, {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        InitData::resetProcessState();
        service.on("upgrade_ios", c.reply);
        EXPECT_EQ(ITF_Other().upgrade("2.1"), c.offered) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

}  // namespace
