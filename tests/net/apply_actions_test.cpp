/*
 * Checks ITF_Apply's calls for job applications, favourites, downloads and replies to applicants
 * against a scripted service. The first test pins the text of the requests; the next two script a
 * reply under an operation's name, make the call, then compare the returned value and the alerts
 * raised. Status 1 and 2 both count as success, while status 0 gives an empty result and shows the
 * service's text as an alert. The last test cuts the network and expects no request and no result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/ITF_Apply.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

// The "=" in the password makes escaping visible: it has to arrive as p%3Dw in the bodies below.
const T_User kMember{.username = "li", .userpwd = "p=w"};

class ApplyActionTest : public testsupport::RequestFixture {};

TEST_F(ApplyActionTest, EachActionSendsItsOperationAndFields) {
    const std::string member = "&&username=li&&userpwd=p%3Dw";
    // A row holds a label, the call, the operation and the remaining fields in their exact order.
    // applyJobByUser applies only when both ids are nonzero: (35, 0) and (0, 7) fall back to
    // act=app and drop the id they were given, while (35, 7) sends act=app_save with rid before
    // jid. The reply operation puts act first and sends the password as password, not userpwd.
    const std::vector<Sent> cases = {
        {"list resumes to apply with", [] { ITF_Apply().applyJobByUser(kMember, 0, 0); }, "user_apply_jobs",
         member + "&&act=app"},
        {"a job but no resume still lists", [] { ITF_Apply().applyJobByUser(kMember, 35, 0); },
         "user_apply_jobs", member + "&&act=app"},
        {"a resume but no job lists", [] { ITF_Apply().applyJobByUser(kMember, 0, 7); }, "user_apply_jobs",
         member + "&&act=app"},
        {"apply", [] { ITF_Apply().applyJobByUser(kMember, 35, 7); }, "user_apply_jobs",
         member + "&&act=app_save&&rid=7&&jid=35"},
        {"save a job", [] { ITF_Apply().collectJobByUser(kMember, 35); }, "user_favorites_job",
         member + "&&jid=35"},
        {"download a resume", [] { ITF_Apply().downloadResumeByUser(kMember, 7); }, "user_download_resume",
         member + "&&rid=7"},
        {"save a resume", [] { ITF_Apply().collectResumeByUser(kMember, 7); }, "user_favorites_resume",
         member + "&&rid=7"},
        {"remark on an application", [] { ITF_Apply().companyReplyByUser(kMember, 7, 35, 2, "不合适"); },
         "reply",
         "&&act=reply&&username=li&&password=p%3Dw&&pid=7&&jobs_id=35&&reply_id=2&&reply_id_cn=不合适"},
    };
    expectEachSends(cases);
}

// The optional keeps the outcomes apart: a listing gives its rows, a completed application gives
// an empty vector, and a refusal or a listing without rows gives nullopt. A caller has to test for
// a value before looking at the size.
TEST_F(ApplyActionTest, ApplyingListsResumesThenApplies) {
    using Rows = std::optional<std::vector<T_ApplyJob>>;
    struct Case {
        const char* what;
        int jid, rid;
        Scripted reply;
        Rows expected;
        std::vector<std::string> alerts;
    };
    // An id is accepted as a number or as text (7 and "9"), title lands in fullname, and a row
    // without an id is kept with the default resume_id instead of being dropped.
    const std::vector<Case> cases = {
        {"resumes to choose from",
         0,
         0,
         Scripted::status(1, Json::array({{{"id", 7}, {"title", "会计简历"}},
                                          {{"id", "9"}, {"title", "出纳"}},
                                          {{"title", "无编号"}}})),
         std::vector<T_ApplyJob>{{.resume_id = 7, .fullname = "会计简历"},
                                 {.resume_id = 9, .fullname = "出纳"},
                                 {.fullname = "无编号"}},
         {}},
        {"no resumes", 0, 0, Scripted::status(1, Json::array()), std::nullopt, {}},
        {"null resumes", 0, 0, Scripted::status(1), std::nullopt, {}},
        {"refused listing",
         0,
         0,
         Scripted::status(0, nullptr, "请先创建简历"),
         std::nullopt,
         {"请先创建简历"}},
        {"applied", 35, 7, Scripted::status(1), std::vector<T_ApplyJob>{}, {}},
        {"applied on expired login",
         35,
         7,
         Scripted::status(2, Json::array()),
         std::vector<T_ApplyJob>{},
         {}},
        {"refused application", 35, 7, Scripted::status(0, nullptr, "已申请过"), std::nullopt, {"已申请过"}},
    };
    for (const Case& c : cases) {
        // The rows share one operation, so scripting it again has to replace the reply of the row
        // before.
        service.on("user_apply_jobs", c.reply);
        EXPECT_EQ(ITF_Apply().applyJobByUser(kMember, c.jid, c.rid), c.expected) << c.what;
        // Taken in each round so that a refusal's text cannot turn up in the next row, which
        // expects no alert.
        EXPECT_EQ(takeAlerts(), c.alerts) << c.what;
    }
}

TEST_F(ApplyActionTest, ActionsGiveTheNewEntryId) {
    struct Action {
        const char* mact;
        const char* key;
        std::function<int()> call;
    };
    // The key is the field of the reply's data that holds the new id: reply_id for the reply
    // operation, did for the other three.
    const std::vector<Action> actions = {
        {"user_favorites_job", "did", [] { return ITF_Apply().collectJobByUser(kMember, 35); }},
        {"user_download_resume", "did", [] { return ITF_Apply().downloadResumeByUser(kMember, 7); }},
        {"user_favorites_resume", "did", [] { return ITF_Apply().collectResumeByUser(kMember, 7); }},
        {"reply", "reply_id", [] { return ITF_Apply().companyReplyByUser(kMember, 7, 35, 3, "待定"); }},
    };
    struct Case {
        const char* what;
        // Takes the key so that one row can be run against actions that read different fields.
        std::function<Scripted(const std::string& key)> reply;
        int expected;
        std::vector<std::string> alerts;
    };
    const std::vector<Case> cases = {
        {"done",
         [](const std::string& key) {
             return Scripted::status(1, Json{{key, 12}});
         },
         12,
         {}},
        {"done, id as text",
         [](const std::string& key) {
             return Scripted::status(1, Json{{key, "13"}});
         },
         13,
         {}},
        {"expired login",
         [](const std::string& key) {
             return Scripted::status(2, Json{{key, 14}});
         },
         14,
         {}},
        {"id 0",
         [](const std::string& key) {
             // An id of 0 returns the same value as a refusal; the absence of an alert is what
             // tells them apart.
             return Scripted::status(1, Json{{key, 0}});
         },
         0,
         {}},
        {"no id",
         [](const std::string&) {
             return Scripted::status(1, Json{{"other", 5}});
         },
         0,
         {}},
        {"null data", [](const std::string&) { return Scripted::status(1); }, 0, {}},
        {"refused",
         [](const std::string& key) {
             // The data still carries id 9, which shows that the status decides first: the result
             // is 0, not 9.
             return Scripted::status(0, Json{{key, 9}}, "已收藏");
         },
         0,
         {"已收藏"}},
    };
    for (const Action& action : actions) {
        for (const Case& c : cases) {
            service.on(action.mact, c.reply(action.key));
            EXPECT_EQ(action.call(), c.expected) << action.mact << ": " << c.what;
            EXPECT_EQ(takeAlerts(), c.alerts) << action.mact << ": " << c.what;
        }
    }
}

TEST_F(ApplyActionTest, NoNetworkSendsNothingAndGivesNothing) {
    network->set(false);
    EXPECT_EQ(ITF_Apply().applyJobByUser(kMember, 35, 7), std::nullopt);
    EXPECT_EQ(ITF_Apply().collectJobByUser(kMember, 35), 0);
    EXPECT_EQ(service.count(), 0u);
    // Two calls were made offline, yet a single alert is expected from them together.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"当前网络不可用，请检查网络连接！"});
}

}  // namespace
