/*
 * Runs the T_Interface calls that list a person's applications, followers, invitations, favourites
 * and messages against scripted replies. Replies are registered by operation, or by operation and
 * act for pms, because listing, deleting and reading a message share that operation. The lists
 * give no value on failure and an empty vector for an empty page, whereas the detail call reads
 * whatever object arrives. Waiting alerts have to be taken before a later check for silence can
 * mean anything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "core/InitData.h"
#include "net/T_Interface.h"
#include "support/RequestFixture.h"

using base::Json;
using Scripted = testsupport::Reply;

namespace {

class PersonListRequestTest : public testsupport::RequestFixture {};

// The last argument of pmsByUsername() decides what it does: 0 lists a page with start and row,
// while 42 deletes that message and leaves the paging values 16 and 8 out of the request. A
// message number of 0 passed by mistake would therefore list instead of delete.
TEST_F(PersonListRequestTest, EachRequestSendsItsOperationAndFields) {
    // Shared by the three lists that take a pid. Favourites have no such parameter and send just
    // the login and the page.
    const std::string page = "&&username=li&&userpwd=pw&&pid=7&&start=8&&row=8";
    const std::vector<Sent> cases = {
        {"applications", [] { T_Interface().resumeApplyJobsByUsername("li", "pw", 7, 8, 8); }, "apply_jobs",
         page},
        {"followers", [] { T_Interface().resumeAttentionMeByUsername("li", "pw", 7, 8, 8); }, "attention_me",
         page},
        {"invitations", [] { T_Interface().resumeInterviewByUsername("li", "pw", 7, 8, 8); }, "interview",
         page},
        {"favourites", [] { T_Interface().resumeFavoritesByUsername("li", "pw", 0, 10); }, "favorites",
         "&&username=li&&userpwd=pw&&start=0&&row=10"},
        {"messages", [] { T_Interface().pmsByUsername("li", "pw", 16, 8, 0); }, "pms",
         "&&username=li&&userpwd=pw&&act=get&&start=16&&row=8"},
        {"message delete", [] { T_Interface().pmsByUsername("li", "pw", 16, 8, 42); }, "pms",
         "&&username=li&&userpwd=pw&&act=delete&&pmid=42"},
        {"message detail", [] { T_Interface().pmsDetailByUsername("li", "pw", 42); }, "pms",
         "&&username=li&&userpwd=pw&&act=detail&&pmid=42"},
    };
    expectEachSends(cases);
}

// Every list answers the same way to the shape of "data": the number of rows, or none.
TEST_F(PersonListRequestTest, ListsTellAnEmptyPageFromAFailure) {
    // Generic because the lists have different row types. It keeps a failed call apart from one
    // with 0 rows.
    auto count = [](const auto& rows) -> std::optional<size_t> {
        if (!rows) return std::nullopt;
        return rows->size();
    };
    // Wraps each request in a function without arguments, so calls with different parameters and
    // row types can run through one loop.
    struct List {
        const char* mact;
        std::function<std::optional<size_t>()> call;
    };
    const std::vector<List> lists = {
        {"apply_jobs", [&] { return count(T_Interface().resumeApplyJobsByUsername("li", "pw", 7, 0, 8)); }},
        {"attention_me",
         [&] { return count(T_Interface().resumeAttentionMeByUsername("li", "pw", 7, 0, 8)); }},
        {"interview", [&] { return count(T_Interface().resumeInterviewByUsername("li", "pw", 7, 0, 8)); }},
        {"favorites", [&] { return count(T_Interface().resumeFavoritesByUsername("li", "pw", 0, 8)); }},
        {"pms", [&] { return count(T_Interface().pmsByUsername("li", "pw", 0, 8, 0)); }},
    };
    // The rows hold nothing but did, a key that the attention_me and pms rows further down do not
    // carry. All eight must still be counted, so a row is kept even when its usual keys are
    // missing.
    Json eight = Json::array();
    for (int i = 0; i < 8; ++i) eight.push_back({{"did", i}});
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<size_t> expected;
    };
    // A lone object as data looks like a row but is a failure, because data has to be an array. An
    // empty array counts as 0 rows with status 1 and as a failure with status 0. The unreadable
    // reply stands last, so what it leaves behind is cleared before the next list starts.
    const std::vector<Case> cases = {
        {"a full page", Scripted::status(1, eight), 8},
        {"expired login still lists", Scripted::status(2, Json::array({{{"did", 1}}})), 1},
        {"an empty page", Scripted::status(1, Json::array()), 0},
        {"null data", Scripted::status(1), std::nullopt},
        {"data that is no array", Scripted::status(1, Json{{"did", 1}}), std::nullopt},
        {"refused", Scripted::status(0, Json::array(), "出错了"), std::nullopt},
        {"no reply", Scripted::raw("not json"), std::nullopt},
    };
    for (const List& list : lists) {
        for (const Case& c : cases) {
            service.on(list.mact, c.reply);
            EXPECT_EQ(list.call(), c.expected) << list.mact << ": " << c.what;
        }
        InitData::resetProcessState();  // the unreadable reply's alert is the transport's
        takeAlerts();
    }
    // The lists themselves never alert.
    service.on("interview", Scripted::status(0, nullptr, "出错了"));
    T_Interface().resumeInterviewByUsername("li", "pw", 7, 0, 8);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(PersonListRequestTest, RowsTakeTheirOwnKeys) {
    // The company's name is read from company_name, so the second row, which sends companyname,
    // must leave that member at its default. The text "15" becomes 15, and the time keeps its
    // hours and minutes, unlike in the shared rows of the company lists.
    service.on("apply_jobs", Scripted::status(1, Json::array({{{"did", "15"},
                                                               {"resume_id", 7},
                                                               {"personal_uid", 9},
                                                               {"jobs_id", 31},
                                                               {"apply_addtime", "2014-03-01 10:20"},
                                                               {"personal_look", 1},
                                                               {"is_reply", 2},
                                                               {"jobs_name", "会计"},
                                                               {"company_name", "长城公司"},
                                                               {"reply_status", "合适"}},
                                                              {{"did", 16}, {"companyname", "ignored"}}})));
    EXPECT_EQ(T_Interface().resumeApplyJobsByUsername("li", "pw", 7, 0, 8),
              (std::vector<T_ApplyJob>{{.did = 15,
                                        .resume_id = 7,
                                        .personal_uid = 9,
                                        .jobs_id = 31,
                                        .apply_addtime = "2014-03-01 10:20",
                                        .personal_look = 1,
                                        .is_reply = 2,
                                        .jobs_name = "会计",
                                        .companyname = "长城公司",
                                        .replay_status = "合适"},
                                       {.did = 16}}));

    // This list spells its keys without the underscore, as in resumeid and companyid. The second
    // row sends resume_id and must give a default T_CareMe, so the key names of the other lists
    // can't be reused here.
    service.on("attention_me", Scripted::status(1, Json::array({{{"id", 3},
                                                                 {"resumeid", 12},
                                                                 {"uid", 40},
                                                                 {"addtime", "2014-03-02"},
                                                                 {"companyid", 41},
                                                                 {"companyname", "长城公司"},
                                                                 {"trade_cn", "金融"},
                                                                 {"district_cn", "天河"},
                                                                 {"is_down", "已下载"}},
                                                                {{"resume_id", 12}}})));
    EXPECT_EQ(
        T_Interface().resumeAttentionMeByUsername("li", "pw", 7, 0, 8),
        (std::vector<T_CareMe>{{3, 12, 40, "2014-03-02", 41, "长城公司", "金融", "天河", "已下载"}, {}}));

    service.on("interview", Scripted::status(1, Json::array({{{"did", 4},
                                                              {"resume_id", 7},
                                                              {"interview_addtime", "2014-03-03"},
                                                              {"jobs_id", 31},
                                                              {"jobs_name", "会计"},
                                                              {"company_id", 41},
                                                              {"company_name", "长城公司"}}})));
    EXPECT_EQ(T_Interface().resumeInterviewByUsername("li", "pw", 7, 0, 8),
              (std::vector<T_Interview>{{4, 7, "2014-03-03", 31, "会计", 41, "长城公司"}}));

    // Nothing in this reply fills the fifth member, which stays an empty string; a missing key
    // does not drop the row.
    service.on("favorites", Scripted::status(1, Json::array({{{"did", 5},
                                                              {"resume_id", 7},
                                                              {"addtime", "2014-03-04"},
                                                              {"jobs_id", 31},
                                                              {"wage_cn", "3000-5000"},
                                                              {"company_name", "长城公司"}}})));
    EXPECT_EQ(T_Interface().resumeFavoritesByUsername("li", "pw", 0, 10),
              (std::vector<T_Collection>{{5, 7, "2014-03-04", 31, "", "3000-5000", "长城公司"}}));

    // One message serves both shapes: the list gets it inside an array, the detail call gets the
    // object itself as data. Registering by act keeps the two replies apart.
    const Json message = {
        {"pmid", 42}, {"msgfromuid", 1}, {"msgtouid", 9}, {"dateline", "2014-03-05"}, {"message", "您好"}};
    const T_Pms expected{42, 1, 9, "2014-03-05", "您好"};
    service.on("pms", "get", Scripted::status(1, Json::array({message})));
    EXPECT_EQ(T_Interface().pmsByUsername("li", "pw", 0, 8, 0), std::vector<T_Pms>{expected});
    service.on("pms", "detail", Scripted::status(1, message));
    EXPECT_EQ(T_Interface().pmsDetailByUsername("li", "pw", 42), expected);
    EXPECT_TRUE(takeAlerts().empty());
}

// The two calls judge a reply in opposite ways: delete goes by the status and ignores data, detail
// goes by data and ignores the status.
TEST_F(PersonListRequestTest, MessageDeleteAndDetailResults) {
    struct DeleteCase {
        const char* what;
        Scripted reply;
        std::optional<std::vector<T_Pms>> expected;
    };
    // A successful delete gives an empty vector even when data holds a row, so here an empty
    // result means done and not an empty page. Status 2 counts as done too.
    const std::vector<DeleteCase> deletes = {
        {"done", Scripted::status(1), std::vector<T_Pms>{}},
        {"done with rows in data", Scripted::status(1, Json::array({{{"pmid", 1}}})), std::vector<T_Pms>{}},
        {"expired login", Scripted::status(2), std::vector<T_Pms>{}},
        {"refused", Scripted::status(0, nullptr, "删除失败"), std::nullopt},
    };
    for (const DeleteCase& c : deletes) {
        service.on("pms", "delete", c.reply);
        EXPECT_EQ(T_Interface().pmsByUsername("li", "pw", 0, 8, 42), c.expected) << c.what;
    }

    struct DetailCase {
        const char* what;
        Scripted reply;
        std::optional<T_Pms> expected;
    };
    // A refusal that carries a message text still yields that text, and null data or an empty
    // object yields a default T_Pms. Just the unreadable reply gives no value, so having a result
    // does not tell a caller that the service accepted the request.
    const std::vector<DetailCase> details = {
        {"refused, empty object", Scripted::status(0, Json::object(), "x"), T_Pms{}},
        {"null data", Scripted::status(1), T_Pms{}},
        {"refused with fields", Scripted::status(0, Json{{"message", "旧消息"}}), T_Pms{.message = "旧消息"}},
        {"no reply", Scripted::raw("<html>"), std::nullopt},
    };
    for (const DetailCase& c : details) {
        service.on("pms", "detail", c.reply);
        EXPECT_EQ(T_Interface().pmsDetailByUsername("li", "pw", 42), c.expected) << c.what;
    }
    // A single alert over both tables also shows that the refused replies, with their texts 删除失败
    // and x, raised none.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"网络加载失败!"});  // the transport's, for "no reply"
}

}  // namespace
