/*
 * Checks the requests by which a person's own resumes are listed, refreshed, shown or hidden,
 * deleted and shielded from companies. Each test scripts the service's reply for an operation,
 * makes the T_Interface call, and compares the returned value, the Outcome where one is asked for,
 * and the alerts the user would see. Most tests are tables whose label is printed when a row
 * fails. A scripted reply stays in force until the next one for that operation, so it has to be
 * set before the call. takeAlerts hands over what has piled up since it was last called, which is
 * why its place in or after a loop matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/T_Interface.h"
#include "state/NetAlerts.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

class ResumeListRequestTest : public testsupport::RequestFixture {};

TEST_F(ResumeListRequestTest, EachRequestSendsItsOperationAndFields) {
    // Each row holds a label, the call, the operation name and the exact field text, so the order
    // of fields counts as well as their values. The password p&w has to arrive as p%26w, because a
    // bare & inside a value would look like part of the && separator. For visibility, a display
    // above zero gives act=set with the value, while 0 and -1 both give act=get and send no
    // display at all. Empty credentials are still sent as empty fields rather than left out.
    const std::vector<Sent> cases = {
        {"own resumes", [] { T_Interface().personalResumeListByUsername("li", "p&w"); }, "resume_list",
         "&&username=li&&userpwd=p%26w"},
        {"refresh", [] { T_Interface().resumeRefreshByUsername("li", "pw", 7); }, "refresh_resume",
         "&&username=li&&userpwd=pw&&pid=7"},
        {"set private", [] { T_Interface().resumeSetDisplayByUsername("li", "pw", 7, 2); },
         "resume_set_display", "&&username=li&&userpwd=pw&&pid=7&&act=set&&display=2"},
        {"set public", [] { T_Interface().resumeSetDisplayByUsername("li", "pw", 7, 1); },
         "resume_set_display", "&&username=li&&userpwd=pw&&pid=7&&act=set&&display=1"},
        {"read visibility", [] { T_Interface().resumeSetDisplayByUsername("li", "pw", 7, 0); },
         "resume_set_display", "&&username=li&&userpwd=pw&&pid=7&&act=get"},
        {"read with a negative value", [] { T_Interface().resumeSetDisplayByUsername("li", "pw", 7, -1); },
         "resume_set_display", "&&username=li&&userpwd=pw&&pid=7&&act=get"},
        {"delete", [] { T_Interface().resumeDeleteByUsername("li", "pw", 7); }, "delete_resume",
         "&&username=li&&userpwd=pw&&pid=7"},
        {"empty credentials", [] { T_Interface().resumeDeleteByUsername("", "", 7); }, "delete_resume",
         "&&username=&&userpwd=&&pid=7"},
        {"shielding: no entry lists",
         [] { T_Interface().resumeShieldCompanyByUsername("li", "pw", 7, std::nullopt); }, "shield_company",
         "&&username=li&&userpwd=pw&&pid=7&&act=get"},
        {"shielding: a new name adds",
         [] {
             // An entry without an ID counts as a new one, so the request is act=add with the
             // keyword and no sid.
             T_Interface().resumeShieldCompanyByUsername("li", "pw", 7,
                                                         T_ShieldCompany{.comkeyword = "华为"});
         },
         "shield_company", "&&username=li&&userpwd=pw&&pid=7&&act=add&&comkeyword=华为"},
        {"shielding: a stored name deletes",
         [] {
             // The ID decides, not the keyword: with ID 14 the request becomes act=delete with
             // sid=14, and the keyword is not sent although the entry has one.
             T_Interface().resumeShieldCompanyByUsername("li", "pw", 7,
                                                         T_ShieldCompany{.ID = 14, .comkeyword = "华为"});
         },
         "shield_company", "&&username=li&&userpwd=pw&&pid=7&&act=delete&&sid=14"},
        {"shielding: no keyword deletes its id",
         [] { T_Interface().resumeShieldCompanyByUsername("li", "pw", 7, T_ShieldCompany{.ID = 3}); },
         "shield_company", "&&username=li&&userpwd=pw&&pid=7&&act=delete&&sid=3"},
    };
    expectEachSends(cases);
}

TEST_F(ResumeListRequestTest, ResumeListRowsAndEmptyResults) {
    // Numbers come both as JSON numbers and as text, and both must end up as integers: "5" becomes
    // ID 5 and "4" becomes countattention 4. The members photo_display and nun have no counterpart
    // in the expected record, so they must not disturb the parse.
    const Json row = {{"id", "5"},
                      {"uid", 9},
                      {"title", "软件工程师"},
                      {"display", 1},
                      {"photo", 1},
                      {"photo_img", "http://x/p.jpg"},
                      {"addtime", "2014-03-01"},
                      {"refreshtime", "2014-03-09"},
                      {"countapply", 3},
                      {"countattention", "4"},
                      {"countinterview", 2},
                      {"photo_display", 1},
                      {"nun", 7}};
    const T_ResumeList full{.ID = 5,
                            .uid = 9,
                            .title = "软件工程师",
                            .display = 1,
                            .photo = 1,
                            .photo_img = "http://x/p.jpg",
                            .addtime = "2014-03-01",
                            .refreshtime = "2014-03-09",
                            .countapply = 3,
                            .countattention = 4,
                            .countinterview = 2};
    // The outcome tells the service's list without rows (done) from a refusal and from no reply.
    struct Case {
        const char* what;
        Scripted reply;
        // Empty optional for a refusal and a missing reply, but also for a list without rows; a
        // caller who needs the difference has to pass an Outcome.
        std::optional<std::vector<T_ResumeList>> expected;
        Outcome::Kind outcome;
    };
    // Status 2 with rows counts as success here, so an expired login still sees its list. An empty
    // array and null data both give no rows with Done, while status 0 gives Refused.
    const std::vector<Case> cases = {
        {"rows", Scripted::status(1, Json::array({row, {{"id", 6}, {"title", "会计"}}})),
         std::vector<T_ResumeList>{full, {.ID = 6, .title = "会计"}}, Outcome::Kind::Done},
        {"expired login still lists", Scripted::status(2, Json::array({row})),
         std::vector<T_ResumeList>{full}, Outcome::Kind::Done},
        {"no rows", Scripted::status(1, Json::array()), std::nullopt, Outcome::Kind::Done},
        {"null data", Scripted::status(1), std::nullopt, Outcome::Kind::Done},
        {"refused", Scripted::status(0, nullptr, "出错了"), std::nullopt, Outcome::Kind::Refused},
        {"no reply", Scripted::noReply(), std::nullopt, Outcome::Kind::NoReply},
    };
    for (const Case& c : cases) {
        service.on("resume_list", c.reply);
        EXPECT_EQ(T_Interface().personalResumeListByUsername("li", "pw"), c.expected) << c.what;
        // The second call repeats the first with an outcome passed in; asking for the outcome must
        // not change the rows that come back.
        Outcome outcome;
        EXPECT_EQ(T_Interface().personalResumeListByUsername("li", "pw", &outcome), c.expected) << c.what;
        EXPECT_EQ(outcome.kind, c.outcome) << c.what;
        // The same reply now answers the shielding list. Its rows have the shape of resumes, which
        // does no harm because only the outcome's kind is compared.
        service.on("shield_company", c.reply);
        Outcome shielded;
        T_Interface().resumeShieldCompanyByUsername("li", "pw", 7, std::nullopt, &shielded);
        EXPECT_EQ(shielded.kind, c.outcome) << c.what;
    }
    // Only the transport's, for no reply (once: its alerts are 10 s apart).
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{NetAlerts::failureMessage(NetAlerts::Failure::NoReply)});
}

TEST_F(ResumeListRequestTest, RefreshTellsDoneRefusedAndNoReplyApart) {
    struct Case {
        const char* what;
        Scripted reply;
        Outcome::Kind kind;
        // Carries the service's text for success as well as refusal, and is empty when no reply
        // came.
        std::string message;
        std::vector<std::string> alerts;
    };
    // Unlike the list above, a refresh treats status 2 as a refusal. Refusals raise no alert, so
    // the caller has to show the message itself; only the missing reply is announced by the
    // transport.
    const std::vector<Case> cases = {
        {"done", Scripted::status(1, nullptr, "刷新成功"), Outcome::Kind::Done, "刷新成功", {}},
        {"refused", Scripted::status(0, nullptr, "今天已刷新过"), Outcome::Kind::Refused, "今天已刷新过", {}},
        {"expired login is refused",
         Scripted::status(2, nullptr, "请重新登录"),
         Outcome::Kind::Refused,
         "请重新登录",
         {}},
        {"no reply", Scripted::noReply(), Outcome::Kind::NoReply, "", {"网络请求超时，请稍后重试!"}},
    };
    for (const Case& c : cases) {
        service.on("refresh_resume", c.reply);
        const Outcome outcome = T_Interface().resumeRefreshByUsername("li", "pw", 7);
        EXPECT_EQ(outcome.kind, c.kind) << c.what;
        // The outcome converts to true for Done alone, so a caller can test it directly without
        // telling Refused and NoReply apart.
        EXPECT_EQ(static_cast<bool>(outcome), c.kind == Outcome::Kind::Done) << c.what;
        EXPECT_EQ(outcome.message, c.message) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(ResumeListRequestTest, VisibilityAndDelete) {
    struct Case {
        const char* what;
        int display;  // passed in
        Scripted reply;
        int expected;
        std::vector<std::string> alerts;
    };
    // A successful set returns the value passed in, not the reply's: passing 2 gives 2 even though
    // the reply says display 1, and the reply data "x" does not matter. A read takes the value
    // from the reply, with "1" read as 1, and gives 0 when the data is null or no object. A
    // refusal gives 0 too, so only the alert tells it from a read that found nothing.
    const std::vector<Case> visibility = {
        {"setting gives back what was set", 2, Scripted::status(1, Json{{"display", 1}}), 2, {}},
        {"setting on expired login", 1, Scripted::status(2, "x"), 1, {}},
        {"reading", 0, Scripted::status(1, Json{{"display", "1"}}), 1, {}},
        {"reading null data", 0, Scripted::status(1), 0, {}},
        {"reading data that is no object", 0, Scripted::status(1, Json::array({1})), 0, {}},
        {"refused setting alerts", 2, Scripted::status(0, nullptr, "设置失败"), 0, {"设置失败"}},
        {"refused reading alerts", 0, Scripted::status(0, nullptr, "读取失败"), 0, {"读取失败"}},
    };
    for (const Case& c : visibility) {
        service.on("resume_set_display", c.reply);
        EXPECT_EQ(T_Interface().resumeSetDisplayByUsername("li", "pw", 7, c.display), c.expected) << c.what;
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }

    struct DeleteCase {
        const char* what;
        Scripted reply;
        bool expected;
    };
    // Status 1 and 2 both count as deleted. A reply that has no status member at all is treated
    // like a refusal, so a malformed answer never reports a deletion.
    const std::vector<DeleteCase> deletes = {
        {"done", Scripted::status(1), true},
        {"expired login", Scripted::status(2), true},
        {"refused", Scripted::status(0, nullptr, "删除失败"), false},
        {"no status", Scripted::raw(R"({"data":null})"), false},
    };
    for (const DeleteCase& c : deletes) {
        service.on("delete_resume", c.reply);
        EXPECT_EQ(T_Interface().resumeDeleteByUsername("li", "pw", 7), c.expected) << c.what;
    }
    // Checked once after all deletions: the refusal's text is dropped here, whereas a refused
    // visibility request shows it.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(ResumeListRequestTest, ShieldingListAndActions) {
    using Entries = std::optional<std::vector<T_ShieldCompany>>;
    // The three entries select the three actions: none lists, a keyword without an ID adds, and an
    // ID deletes.
    const std::optional<T_ShieldCompany> none;
    const T_ShieldCompany add{.comkeyword = "华为"};
    const T_ShieldCompany remove{.ID = 14, .comkeyword = "华为"};
    struct Case {
        const char* what;
        std::optional<T_ShieldCompany> entry;
        Scripted reply;
        // For the list this holds the rows, or nothing when there are none. For add and delete it
        // is a yes or no: a present but empty vector means done, and an empty optional means
        // refused.
        Entries expected;
    };
    // The same reply, status 1 with an empty array, gives an empty optional for the list but an
    // empty vector for an add. In the list rows "14" is read as 14, and the second row, which
    // lacks pid and uid, gets 0 for both. Data sent back for an add is ignored.
    const std::vector<Case> cases = {
        {"list", none,
         Scripted::status(1, Json::array({{{"id", "14"}, {"pid", 7}, {"uid", 9}, {"comkeyword", "华为"}},
                                          {{"id", 15}, {"comkeyword", "腾讯"}}})),
         std::vector<T_ShieldCompany>{{14, 7, 9, "华为"}, {15, 0, 0, "腾讯"}}},
        {"empty list", none, Scripted::status(1, Json::array()), std::nullopt},
        {"null list", none, Scripted::status(1), std::nullopt},
        {"refused list", none, Scripted::status(0, nullptr, "x"), std::nullopt},
        {"added", add, Scripted::status(1, Json::array()), std::vector<T_ShieldCompany>{}},
        {"added, whatever the data", add, Scripted::status(1, Json{{"id", 3}}),
         std::vector<T_ShieldCompany>{}},
        {"deleted on expired login", remove, Scripted::status(2), std::vector<T_ShieldCompany>{}},
        {"refused add", add, Scripted::status(0, nullptr, "x"), std::nullopt},
        {"refused delete", remove, Scripted::status(0, nullptr, "x"), std::nullopt},
    };
    for (const Case& c : cases) {
        service.on("shield_company", c.reply);
        EXPECT_EQ(T_Interface().resumeShieldCompanyByUsername("li", "pw", 7, c.entry), c.expected) << c.what;
    }
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
