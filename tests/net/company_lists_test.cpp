/*
 * Runs the list calls of ITF_Company against a scripted service. A test registers a reply under an
 * operation name with service.on(), calls the matching method and compares the decoded rows, so
 * the reply has to be registered before the call. Four lists read their rows by the same rules,
 * while the list for one job and the filter menus have their own. takeAlerts() is used to show
 * that these calls say nothing to the user, even when they fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/ITF_Company.h"
#include "support/CompanyFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
using testsupport::acme;

namespace {

using Rows = std::optional<std::vector<T_ApplyJob>>;

// Reduces a list to its row count whatever the row type, so T_ApplyJob and T_category lists fit
// one table. No value means the call failed; 0 means it succeeded without rows.
template <class R>
std::optional<size_t> sizeOf(const std::optional<std::vector<R>>& rows) {
    if (!rows) return std::nullopt;
    return rows->size();
}

// Adds nothing to CompanyFixture but a suite name. The tests reach company, service and
// takeAlerts() through it, and GoogleTest builds a new fixture object for each TEST_F.
class CompanyListsTest : public testsupport::CompanyFixture {};

// Field order counts because the fields are compared as one text, with "&&" before the first one
// too. Filters that are 0 still go out, as jid=0 shows. For auditJobByUser() the kind picks act: 0
// gives auditjobs, while 1 and 5 both give remark.
TEST_F(CompanyListsTest, EachRequestSendsItsFieldsInOrder) {
    const std::vector<Sent> cases = {
        {"one job's applications", [this] { company.jobsApplyByUser(acme(), 40, 8, 8); }, "jobs_apply",
         "&&username=acme&&userpwd=pw&&id=40&&start=8&&row=8"},
        {"all applications, three filters", [this] { company.allJobsApplyByUser(acme(), 2, 10, 40, 3, 75); },
         "com_apply_jobs", "&&username=acme&&userpwd=pw&&start=2&&row=10&&jid=40&&remarkid=3&&experience=75"},
        {"all applications, no filter", [this] { company.allJobsApplyByUser(acme(), 0, 10, 0, 0, 0); },
         "com_apply_jobs", "&&username=acme&&userpwd=pw&&start=0&&row=10&&jid=0&&remarkid=0&&experience=0"},
        {"job menu", [this] { company.auditJobByUser(acme(), 0); }, "auditjobs",
         "&&username=acme&&userpwd=pw&&act=auditjobs"},
        {"remark menu", [this] { company.auditJobByUser(acme(), 1); }, "auditjobs",
         "&&username=acme&&userpwd=pw&&act=remark"},
        {"any other kind: remark menu", [this] { company.auditJobByUser(acme(), 5); }, "auditjobs",
         "&&username=acme&&userpwd=pw&&act=remark"},
        {"downloaded", [this] { company.downResumeByUser(acme(), 16, 8); }, "down_resume",
         "&&username=acme&&userpwd=pw&&start=16&&row=8"},
        {"interviews", [this] { company.interviewByUser(acme(), 0, 8); }, "com_interview",
         "&&username=acme&&userpwd=pw&&start=0&&row=8"},
        {"favourites", [this] { company.favoritesByUser(acme(), 8, 8); }, "com_favorites",
         "&&username=acme&&userpwd=pw&&start=8&&row=8"},
    };
    expectEachSends(cases);
}

// Several keys can feed one member here, for example fullname and resume_name. The expected winner
// is fixed per pair and does not depend on which key comes first in the row; a null value does not
// win.
TEST_F(CompanyListsTest, SharedRowsCutTheirDatesAndLetLaterMembersWin) {
    // expect edits a default T_ApplyJob, so a case names just the members its row should change,
    // and the others must still equal their defaults.
    struct Case {
        const char* what;
        Json row;
        std::function<void(T_ApplyJob&)> expect;
    };
    // Times are cut to ten characters, the length of 2024-03-05: the 16 characters of "2024-03-05
    // 10:20" lose the time, the 8 of "24-03-05" stay. The Chinese date keeps ten characters, which
    // are 30 bytes in UTF-8; a cut at ten bytes would split the fourth one. The application,
    // interview and favourite times all end up in apply_addtime.
    const std::vector<Case> cases = {
        {"a long application time is cut to the day",
         {{"apply_addtime", "2024-03-05 10:20"}},
         [](T_ApplyJob& r) { r.apply_addtime = "2024-03-05"; }},
        {"a short one stays whole",
         {{"apply_addtime", "24-03-05"}},
         [](T_ApplyJob& r) { r.apply_addtime = "24-03-05"; }},
        {"ten characters stay whole",
         {{"apply_addtime", "2024-03-05"}},
         [](T_ApplyJob& r) { r.apply_addtime = "2024-03-05"; }},
        {"characters, not bytes",
         {{"apply_addtime", "二〇二四年三月五日十点二十分"}},
         [](T_ApplyJob& r) { r.apply_addtime = "二〇二四年三月五日十"; }},
        {"the download time is cut",
         {{"down_addtime", "2024-03-05 10:20:30"}},
         [](T_ApplyJob& r) { r.down_addtime = "2024-03-05"; }},
        {"a short download time stays whole",
         {{"down_addtime", "3-5"}},
         [](T_ApplyJob& r) { r.down_addtime = "3-5"; }},
        {"the interview time fills the row's date",
         {{"interview_addtime", "2024-04-01 09:00:00"}},
         [](T_ApplyJob& r) { r.apply_addtime = "2024-04-01"; }},
        {"the favourite time wins over the application time",
         {{"apply_addtime", "2024-01-01 00:00"}, {"favorites_addtime", "2024-02-02 00:00"}},
         [](T_ApplyJob& r) { r.apply_addtime = "2024-02-02"; }},
        {"resume_id wins over id", {{"id", 3}, {"resume_id", "9"}}, [](T_ApplyJob& r) { r.resume_id = 9; }},
        {"id alone", {{"id", 3}}, [](T_ApplyJob& r) { r.resume_id = 3; }},
        {"a null resume_id keeps id",
         {{"id", 3}, {"resume_id", nullptr}},
         [](T_ApplyJob& r) { r.resume_id = 3; }},
        {"resume_name wins over fullname",
         {{"fullname", "张三"}, {"resume_name", "张三的简历"}},
         [](T_ApplyJob& r) { r.fullname = "张三的简历"; }},
        {"the other members",
         {{"did", "5"},
          {"jobs_id", 40},
          {"jobs_name", "会计"},
          {"is_reply", 1},
          {"personal_look", "2"},
          {"display_name", "张先生"},
          {"sex_cn", "男"},
          {"birthdate", "28"},
          {"education_cn", "本科"},
          {"experience_cn", "1年"},
          {"intention_jobs", "会计,出纳"},
          {"reply_status", "合适"},
          {"personal_uid", 77},
          {"companyname", "not read"},
          {"demo", "not read"}},
         [](T_ApplyJob& r) {
             // Numbers may arrive as text, so "5" must become 5. The row also carries personal_uid
             // 77, which is not set here: the shared reading has to leave that member at its
             // default.
             r.did = 5;
             r.jobs_id = 40;
             r.jobs_name = "会计";
             r.is_reply = 1;
             r.personal_look = 2;
             r.display_name = "张先生";
             r.sex_cn = "男";
             r.birthdate = "28";
             r.education_cn = "本科";
             r.experience_cn = "1年";
             r.intention_jobs = "会计,出纳";
             r.replay_status = "合适";
         }},
    };
    // Every list of shared rows reads them the same way.
    const std::vector<std::pair<std::string, std::function<Rows(ITF_Company&)>>> lists = {
        {"com_apply_jobs", [](ITF_Company& c) { return c.allJobsApplyByUser(acme(), 0, 10, 0, 0, 0); }},
        {"down_resume", [](ITF_Company& c) { return c.downResumeByUser(acme(), 0, 8); }},
        {"com_interview", [](ITF_Company& c) { return c.interviewByUser(acme(), 0, 8); }},
        {"com_favorites", [](ITF_Company& c) { return c.favoritesByUser(acme(), 0, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        T_ApplyJob expected;
        c.expect(expected);
        // The static reader is checked first, without a request, which tells a failure in reading
        // rows from one in a list's own call.
        EXPECT_EQ(ITF_Company::getApplyJobs(Json::array({c.row})), std::vector<T_ApplyJob>{expected});
        for (const auto& [mact, call] : lists) {
            SCOPED_TRACE(mact);
            // The empty object after the row shows that nothing carries over: it has to give a
            // default T_ApplyJob even when the row before it filled many members.
            service.on(mact, Scripted::status(1, Json::array({c.row, Json::object()})));
            EXPECT_EQ(call(company), (std::vector<T_ApplyJob>{expected, T_ApplyJob{}}));
        }
    }
    EXPECT_TRUE(takeAlerts().empty());
}

// jobs_apply reads the same keys differently. The time keeps all 19 characters, resume_id comes
// from id (3) although the row's resume_id is 9, and fullname ignores resume_name. getApplyJobs()
// would give 9 and "not read" for these two, so the readers are not interchangeable.
TEST_F(CompanyListsTest, OneJobsApplicationsKeepTheirOwnReading) {
    const Json rows = Json::array({{{"did", 5},
                                    {"jobs_id", 40},
                                    {"apply_addtime", "2024-03-05 10:20:30"},
                                    {"is_reply", 1},
                                    {"personal_look", 1},
                                    {"id", 3},
                                    {"display_name", "张先生"},
                                    {"fullname", "张三"},
                                    {"sex_cn", "男"},
                                    {"birthdate", "28"},
                                    {"education_cn", "本科"},
                                    {"experience_cn", "1年"},
                                    {"intention_jobs", "会计"},
                                    {"reply_status", "合适"},
                                    {"jobs_name", "not read"},
                                    {"resume_id", 9},
                                    {"resume_name", "not read"},
                                    {"down_addtime", "not read"},
                                    {"interview_addtime", "not read"},
                                    {"favorites_addtime", "not read"}},
                                   {{"id", nullptr}}});
    service.on("jobs_apply", Scripted::status(1, rows));
    T_ApplyJob first;
    first.did = 5;
    first.jobs_id = 40;
    first.apply_addtime = "2024-03-05 10:20:30";
    first.is_reply = 1;
    first.personal_look = 1;
    first.resume_id = 3;
    first.display_name = "张先生";
    first.fullname = "张三";
    first.sex_cn = "男";
    first.birthdate = "28";
    first.education_cn = "本科";
    first.experience_cn = "1年";
    first.intention_jobs = "会计";
    first.replay_status = "合适";
    EXPECT_EQ(company.jobsApplyByUser(acme(), 40, 0, 8), (std::vector<T_ApplyJob>{first, T_ApplyJob{}}));
}

// The kind chooses the menu that is asked for, yet job members also win in a reply to kind 1: with
// id 7 beside reply_id 2, the option is number 7 and carries the text of jobs_name. The parentid
// of 3 leaves no trace in the expected record.
TEST_F(CompanyListsTest, FilterMenusReadJobsOrRemarkOptions) {
    struct Case {
        const char* what;
        int kind;
        Json rows;
        std::vector<T_category> expected;
    };
    const std::vector<Case> cases = {
        {"the company's jobs",
         0,
         Json::array({{{"id", "4"}, {"jobs_name", "会计"}}, {{"id", 5}, {"jobs_name", "出纳"}}}),
         {{4, 0, "会计", 0, false}, {5, 0, "出纳", 0, false}}},
        {"remark options",
         1,
         Json::array({{{"reply_id", 2}, {"reply_id_cn", "合适"}}}),
         {{2, 0, "合适", 0, false}}},
        {"the job members win over the remark members",
         1,
         Json::array({{{"reply_id", 2},
                       {"id", 7},
                       {"reply_id_cn", "合适"},
                       {"jobs_name", "会计"},
                       {"parentid", 3},
                       {"categoryname", "not read"}}}),
         {{7, 0, "会计", 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("auditjobs", Scripted::status(1, c.rows));
        EXPECT_EQ(company.auditJobByUser(acme(), c.kind), c.expected);
    }
}

// Every list is run against every reply. The text that comes with status 0 must not turn into an
// alert, so the missing value is the caller's only sign of failure.
TEST_F(CompanyListsTest, FailuresAreSilent) {
    const std::vector<std::pair<std::string, std::function<std::optional<size_t>(ITF_Company&)>>> lists = {
        {"jobs_apply", [](ITF_Company& c) { return sizeOf(c.jobsApplyByUser(acme(), 40, 0, 8)); }},
        {"com_apply_jobs",
         [](ITF_Company& c) { return sizeOf(c.allJobsApplyByUser(acme(), 0, 10, 0, 0, 0)); }},
        {"auditjobs", [](ITF_Company& c) { return sizeOf(c.auditJobByUser(acme(), 0)); }},
        {"down_resume", [](ITF_Company& c) { return sizeOf(c.downResumeByUser(acme(), 0, 8)); }},
        {"com_interview", [](ITF_Company& c) { return sizeOf(c.interviewByUser(acme(), 0, 8)); }},
        {"com_favorites", [](ITF_Company& c) { return sizeOf(c.favoritesByUser(acme(), 0, 8)); }},
    };
    struct Case {
        const char* what;
        Scripted reply;
        std::optional<size_t> rows;
    };
    // Status 0 gives no value even with a row in data, while status 2 counts as success. An empty
    // array is 0 rows, but null or an object as data is a failure. The plain text "x" still counts
    // as a row, so the result's length follows the array and not what its elements hold.
    const std::vector<Case> cases = {
        {"status 0", Scripted::status(0, Json::array({Json::object()}), "未登录"), std::nullopt},
        {"status 2 passes", Scripted::status(2, Json::array({Json::object()})), 1},
        {"empty list", Scripted::status(1, Json::array()), 0},
        {"null data", Scripted::status(1, nullptr, "x"), std::nullopt},
        {"data no array", Scripted::status(1, Json::object()), std::nullopt},
        {"a row that is no object", Scripted::status(1, Json::array({"x"})), 1},
    };
    for (const auto& [mact, call] : lists) {
        for (const Case& c : cases) {
            SCOPED_TRACE(mact + ": " + c.what);
            service.on(mact, c.reply);
            EXPECT_EQ(call(company), c.rows);
            // Checked after each call, so a stray alert is reported under the operation and case
            // that raised it.
            EXPECT_TRUE(takeAlerts().empty());
        }
    }
}

}  // namespace
