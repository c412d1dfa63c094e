/*
 * Exercises the job calls of ITF_Company with a scripted service, from publishing and editing to
 * lists, refreshing and deleting. Request tests compare the text sent; reply tests script an
 * answer, make the call and compare the record, id, message or alert that results. The editing
 * test joins the two, since a job read from one reply is changed and sent back in the next
 * request. Methods differ in how they fail: some show the service's message, others return nothing
 * and stay silent, and the failure tables pin this down.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "net/ITF_Company.h"
#include "support/CompanyFixture.h"

using base::Json;
using Scripted = testsupport::Reply;
using testsupport::acme;
using testsupport::filledJob;

namespace {

class CompanyJobsTest : public testsupport::CompanyFixture {};

TEST_F(CompanyJobsTest, EachRequestSendsItsFieldsInOrder) {
    // The pluses of C++ go out as %2B and the ampersand in the contents as %26, while the slash in
    // the district text stays as it is.
    const std::string head =
        "&&add_mode=1&&jobs_name=Rust开发工程师&&nature=3&&nature_cn=实习&&topclass=2&&category=21"
        "&&subclass=215&&category_cn=C%2B%2B开发工程师&&amount=9";
    // Kept apart from head and tail because subsite_id follows this piece when publishing but
    // comes before it when saving an edit.
    const std::string district = "&&district=104&&sdistrict=11&&district_cn=北京/海淀区";
    const std::string tail =
        "&&wage=8&&wage_cn=面议&&education=5&&education_cn=本科&&experience=7"
        "&&experience_cn=不限&&contents=负责存储引擎 %26 工具链开发&&contact=李女士&&telephone=010-62345678"
        "&&email=hr@kelvaro.example";
    // Without a job the calls ask: act=add for the publishing mode, act=editjobs for the job to
    // edit. With one they store it, by act=save or act=editjobs_save. Loading sends the id
    // argument, 40, but saving sends the record's own ID, 31, and ignores the argument, so a
    // default record goes out with id=0. Of the two, only the edit ends in olddeadline, which
    // stays as a key without a value when the text is empty.
    const std::vector<Sent> cases = {
        {"publishing mode", [this] { company.companyAddJobsByUser(acme(), std::nullopt); }, "add_jobs",
         "&&username=acme&&userpwd=pw&&act=add"},
        {"publish: the site after the district text",
         [this] { company.companyAddJobsByUser(acme(), filledJob()); }, "add_jobs",
         "&&username=acme&&userpwd=pw&&act=save" + head + district + "&&subsite_id=4" + tail},
        {"own jobs", [this] { company.jobListByUser(acme(), 16, 8); }, "jobs_list",
         "&&username=acme&&userpwd=pw&&start=16&&row=8"},
        {"load for editing", [this] { company.editJobsByUser(acme(), 40, std::nullopt); }, "edit_jobs",
         "&&username=acme&&userpwd=pw&&act=editjobs&&id=40"},
        {"save an edit: the record's id, the site after the amount",
         [this] { company.editJobsByUser(acme(), 40, filledJob()); }, "edit_jobs",
         "&&username=acme&&userpwd=pw&&act=editjobs_save&&id=31" + head + "&&subsite_id=4" + district + tail +
             "&&olddeadline=1700000000"},
        {"empty texts stay empty", [this] { company.editJobsByUser(acme(), 40, T_AddJob{}); }, "edit_jobs",
         "&&username=acme&&userpwd=pw&&act=editjobs_save&&id=0&&add_mode=0&&jobs_name=&&nature=0&&nature_cn="
         "&&topclass=0&&category=0&&subclass=0&&category_cn=&&amount=0&&subsite_id=0&&district=0&&sdistrict=0"
         "&&district_cn=&&wage=0&&wage_cn=&&education=0&&education_cn=&&experience=0&&experience_cn="
         "&&contents=&&contact=&&telephone=&&email=&&olddeadline="},
        {"job page", [this] { company.jobsShowByID(7); }, "jobs_show", "&&id=7"},
        {"company of a job", [this] { company.companyShowByID(3, 7); }, "company_show", "&&id=3&&jid=7"},
        {"company's jobs", [this] { company.companyJobListByID(3, 7, 0, 8); }, "companyjobs_list",
         "&&id=3&&jid=7&&start=0&&row=8"},
        {"refresh", [this] { company.refreshJobByUser(acme(), 9); }, "refresh_job",
         "&&username=acme&&userpwd=pw&&id=9"},
        {"delete", [this] { company.deleteJobsBy(acme(), 9); }, "delete_jobs",
         "&&username=acme&&userpwd=pw&&id=9"},
    };
    expectEachSends(cases);
    takeAlerts();
}

// An object under contact becomes the source for the coordinates and company_audit as well as for
// contact and telephone. A plain text there is just the value of contact.
TEST_F(CompanyJobsTest, JobObjectTakesContactMembersFromANestedContactObject) {
    struct Case {
        const char* what;
        Json data;
        T_AddJob expected;
    };
    T_AddJob flat;
    flat.ID = 40;
    flat.uid = 8;
    flat.jobs_name = "会计";
    flat.company_id = 3;
    flat.companyname = "星海";
    flat.click = 99;
    flat.nature = 62;
    flat.nature_cn = "全职";
    flat.topclass = 1;
    flat.category = 12;
    flat.subclass = 123;
    flat.category_cn = "财务";
    flat.amount = 3;
    flat.district = 7;
    flat.sdistrict = 71;
    flat.district_cn = "城区";
    flat.subsite_id = 4;
    flat.wage = 58;
    flat.wage_cn = "3000";
    flat.education = 68;
    flat.education_cn = "本科";
    flat.experience = 75;
    flat.experience_cn = "1-3年";
    flat.contents = "说明";
    flat.add_mode = 2;
    // The reply calls this deadline, and the day count below deadline_days, so the members cannot
    // be matched to keys by name.
    flat.olddeadline = "1700000000";
    flat.days = 30;
    flat.countresume = 5;
    flat.contact = "王";
    flat.telephone = "0551";
    flat.email = "a@b.c";
    flat.lon = 117.25;
    flat.lat = 31.5;
    flat.companyAudit = 1;
    // refreshtime is left unset although the data has a value for it: this parser does not read
    // that key, while the company's job list does.
    flat.addtime = "2023-11-14";
    // The outer map_y of 30 and company_audit of 1 must leave no trace, so lat and companyAudit
    // keep their defaults.
    T_AddJob nested;
    nested.contact = "李";
    nested.telephone = "inner";
    nested.lon = 1.5;
    const std::vector<Case> cases = {
        {"contact members on the job object",
         {{"id", "40"},
          {"uid", 8},
          {"jobs_name", "会计"},
          {"company_id", "3"},
          {"companyname", "星海"},
          {"click", 99},
          {"nature", 62},
          {"nature_cn", "全职"},
          {"topclass", 1},
          {"category", 12},
          {"subclass", 123},
          {"category_cn", "财务"},
          {"amount", "3"},
          {"district", 7},
          {"sdistrict", 71},
          {"district_cn", "城区"},
          {"subsite_id", "4"},
          {"wage", 58},
          {"wage_cn", "3000"},
          {"education", 68},
          {"education_cn", "本科"},
          {"experience", 75},
          {"experience_cn", "1-3年"},
          {"contents", "说明"},
          {"add_mode", "2"},
          {"deadline", "1700000000"},
          {"deadline_days", 30},
          {"countresume", 5},
          {"contact", "王"},
          {"telephone", "0551"},
          {"email", "a@b.c"},
          {"map_x", "117.25"},
          {"map_y", 31.5},
          {"company_audit", "1"},
          {"addtime", "2023-11-14"},
          {"refreshtime", "ignored"}},
         flat},
        {"a contact object hides the outer members",
         {{"telephone", "outer"},
          {"map_y", "30"},
          {"company_audit", 1},
          {"contact", {{"contact", "李"}, {"telephone", "inner"}, {"map_x", 1.5}}}},
         nested},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each data object is read through the job page call and again by getJob directly, and
        // both must give the same record.
        service.on("jobs_show", Scripted::status(1, c.data));
        EXPECT_EQ(company.jobsShowByID(40), c.expected);
        EXPECT_EQ(ITF_Company::getJob(c.data), c.expected);
    }
    // An array is no job object, so the result is no record rather than an empty one.
    EXPECT_EQ(ITF_Company::getJob(Json::array()), std::nullopt);
    EXPECT_TRUE(takeAlerts().empty());
}

// Follows one job through an edit: load, rename, save. Site 12 and the deadline have to survive in
// the record, because the save request takes them from there.
TEST_F(CompanyJobsTest, AnEditedJobGoesBackWithItsOwnSiteAndDeadline) {
    service.on("edit_jobs", "editjobs",
               Scripted::status(1, {{"id", 31},
                                    {"subsite_id", "12"},
                                    {"deadline", "1700000000"},
                                    {"deadline_days", 15},
                                    {"jobs_name", "会计"}}));
    auto job = company.editJobsByUser(acme(), 31, std::nullopt);
    ASSERT_TRUE(job);
    job->jobs_name = "出纳";
    service.on("edit_jobs", "editjobs_save", Scripted::json({{"status", 1}}));
    const auto saved = company.editJobsByUser(acme(), 31, *job);
    EXPECT_EQ(saved, T_AddJob{});  // a success without data: a record with empty fields
    const auto sent = service.last();
    EXPECT_EQ(sent.field("id"), "31");
    EXPECT_EQ(sent.field("subsite_id"), "12");
    EXPECT_EQ(sent.field("olddeadline"), "1700000000");
    EXPECT_EQ(sent.field("jobs_name"), "出纳");
    // The 15 days arrive with the loaded job but are not sent back; the save carries the deadline
    // through olddeadline alone.
    EXPECT_EQ(sent.field("days"), std::nullopt);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CompanyJobsTest, PublishingGivesTheModeOrTheNewJob) {
    struct Case {
        const char* what;
        std::string act;
        Scripted reply;
        // Decides between publishing and asking for the mode, so it has to agree with act in each
        // row.
        bool withJob;
        int expected;
        std::vector<std::string> alerts;
    };
    // The key that is read depends on the call: a reply to save with pid 57 and add_mode 2 gives
    // 57, and without pid it gives 0, not the mode. A null id and data that is no object give 0 as
    // well. A refusal is also 0, and only the alert sets it apart. Status 2 is read like status 1.
    const std::vector<Case> cases = {
        {"the mode", "add", Scripted::status(1, {{"add_mode", "2"}}), false, 2, {}},
        {"the new job", "save", Scripted::status(1, {{"pid", 57}, {"add_mode", 2}}), true, 57, {}},
        {"no new job id", "save", Scripted::status(1, {{"add_mode", 2}}), true, 0, {}},
        {"null id", "save", Scripted::status(1, {{"pid", nullptr}}), true, 0, {}},
        {"data no object", "add", Scripted::status(1, nullptr), false, 0, {}},
        {"status 2 passes", "add", Scripted::status(2, {{"add_mode", 1}}), false, 1, {}},
        {"refused", "save", Scripted::status(0, nullptr, "职位已达上限"), true, 0, {"职位已达上限"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("add_jobs", c.act, c.reply);
        // The optional is spelled out because a conditional needs one common type for the record
        // and nullopt.
        const auto job = c.withJob ? std::optional<T_AddJob>(filledJob()) : std::nullopt;
        EXPECT_EQ(company.companyAddJobsByUser(acme(), job), c.expected);
        EXPECT_EQ(takeAlerts(), c.alerts);
    }
}

TEST_F(CompanyJobsTest, ListsReadTheirRowsAndTheCompanyTotal) {
    // wage_cn is in the data to show that the own list leaves it out. The second row has a name
    // alone, to show that missing keys do not drop a row.
    const Json ownRows = Json::array({{{"id", "9"},
                                       {"uid", 8},
                                       {"click", "12"},
                                       {"countresume", 2},
                                       {"jobs_name", "会计"},
                                       {"addtime", "1700000000"},
                                       {"nature_cn", "全职"},
                                       {"district_cn", "城区"},
                                       {"wage_cn", "not read"}},
                                      {{"jobs_name", "出纳"}}});
    service.on("jobs_list", Scripted::status(1, ownRows));
    const auto own = company.jobListByUser(acme(), 0, 8);
    ASSERT_TRUE(own);
    ASSERT_EQ(own->size(), 2u);
    T_AddJob first;
    first.ID = 9;
    first.uid = 8;
    first.click = 12;
    first.countresume = 2;
    first.jobs_name = "会计";
    first.addtime = "1700000000";
    first.nature_cn = "全职";
    first.district_cn = "城区";
    EXPECT_EQ((*own)[0], first);
    EXPECT_EQ((*own)[1].jobs_name, "出纳");

    // This list does read the wage text, but leaves out countresume, which the own list takes.
    const Json companyRows = Json::array({{{"id", 9},
                                           {"uid", 8},
                                           {"click", 3},
                                           {"jobs_name", "会计"},
                                           {"refreshtime", "1700000000"},
                                           {"education_cn", "本科"},
                                           {"district_cn", "城区"},
                                           {"experience_cn", "1年"},
                                           {"wage_cn", "3000"},
                                           {"companyname", "星海"},
                                           {"countresume", 4}},
                                          {{"id", 10}}});
    // total stands beside data, not inside the rows, so the whole reply is built by hand.
    Json withTotal = {{"status", 1}, {"data", companyRows}, {"total", "23"}};
    service.on("companyjobs_list", Scripted::json(withTotal));
    const auto jobs = company.companyJobListByID(3, 9, 0, 8);
    ASSERT_TRUE(jobs);
    ASSERT_EQ(jobs->size(), 2u);
    T_AddJob row;
    row.ID = 9;
    row.uid = 8;
    row.click = 3;
    row.jobs_name = "会计";
    row.refreshtime = "1700000000";
    row.education_cn = "本科";
    row.district_cn = "城区";
    row.experience_cn = "1年";
    row.wage_cn = "3000";
    row.companyname = "星海";
    // The total, sent as the text 23, is copied as a number into demo of both rows, even the one
    // that has only an id. Without a total, as in the last reply of this test, demo is 0.
    row.demo = 23;
    EXPECT_EQ((*jobs)[0], row);
    EXPECT_EQ((*jobs)[1].demo, 23);

    service.on("companyjobs_list", Scripted::status(1, companyRows));
    EXPECT_EQ(company.companyJobListByID(3, 9, 0, 8)->at(0).demo, 0);
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(CompanyJobsTest, FailuresAlertOrStaySilentByMethod) {
    auto ownList = [](ITF_Company& c) { return c.jobListByUser(acme(), 0, 8).has_value(); };
    auto companyList = [](ITF_Company& c) { return c.companyJobListByID(3, 9, 0, 8).has_value(); };
    // Loading and saving are one method, told apart by whether a job is passed.
    auto load = [](ITF_Company& c) { return c.editJobsByUser(acme(), 40, std::nullopt).has_value(); };
    auto save = [](ITF_Company& c) { return c.editJobsByUser(acme(), 40, filledJob()).has_value(); };
    auto page = [](ITF_Company& c) { return c.jobsShowByID(40).has_value(); };
    auto owner = [](ITF_Company& c) { return c.companyShowByID(3, 40).has_value(); };
    auto remove = [](ITF_Company& c) { return c.deleteJobsBy(acme(), 40); };
    // Both lists return nothing and show no alert, whether the status is 0 or the data is
    // unusable, even when the reply has a message. Loading, the job page and the company page show
    // the message in both cases: status 1 with null data still gives 职位不存在 or 职位已关闭. Deleting
    // accepts status 2 with null data.
    const std::vector<Failure> cases = {
        {"own list, status 0", "jobs_list", "", Scripted::status(0, nullptr, "x"), ownList, false, {}},
        {"own list, null data", "jobs_list", "", Scripted::status(1, nullptr), ownList, false, {}},
        {"own list, data no array", "jobs_list", "", Scripted::status(1, Json::object()), ownList, false, {}},
        {"company list, status 0",
         "companyjobs_list",
         "",
         Scripted::status(0, nullptr, "x"),
         companyList,
         false,
         {}},
        {"company list, null data",
         "companyjobs_list",
         "",
         Scripted::status(1, nullptr),
         companyList,
         false,
         {}},
        {"load, status 0",
         "edit_jobs",
         "editjobs",
         Scripted::status(0, nullptr, "无权编辑"),
         load,
         false,
         {"无权编辑"}},
        {"load, null data",
         "edit_jobs",
         "editjobs",
         Scripted::status(1, nullptr, "职位不存在"),
         load,
         false,
         {"职位不存在"}},
        {"save, status 0",
         "edit_jobs",
         "editjobs_save",
         Scripted::status(0, nullptr, "保存失败"),
         save,
         false,
         {"保存失败"}},
        {"job page, null data",
         "jobs_show",
         "",
         Scripted::status(1, nullptr, "职位已关闭"),
         page,
         false,
         {"职位已关闭"}},
        {"job page, status 0", "jobs_show", "", Scripted::status(0, nullptr, "错误"), page, false, {"错误"}},
        {"company, status 0",
         "company_show",
         "",
         Scripted::status(0, nullptr, "企业不存在"),
         owner,
         false,
         {"企业不存在"}},
        {"company, null data",
         "company_show",
         "",
         Scripted::status(1, nullptr, "企业不存在"),
         owner,
         false,
         {"企业不存在"}},
        {"delete, status 2", "delete_jobs", "", Scripted::status(2, nullptr), remove, true, {}},
        {"delete, status 0",
         "delete_jobs",
         "",
         Scripted::status(0, nullptr, "删除失败"),
         remove,
         false,
         {"删除失败"}},
    };
    expectEachFailure(cases);

    // An empty array is a valid answer with no rows, so the result is an empty list and not a
    // missing one.
    service.on("jobs_list", Scripted::status(1, Json::array()));
    EXPECT_EQ(company.jobListByUser(acme(), 0, 8), std::vector<T_AddJob>{});
}

TEST_F(CompanyJobsTest, RefreshGivesTheServiceMessage) {
    struct Case {
        const char* what;
        Json reply;
        // nullopt stands for a failure and also for a success that came without a message.
        std::optional<std::string> expected;
    };
    // The message comes back only if status is 1, data is not null and errormsg is present. Null
    // data discards 刷新成功, and status 0 discards 今日已刷新.
    const std::vector<Case> cases = {
        {"done", {{"status", 1}, {"data", Json::object()}, {"errormsg", "刷新成功"}}, "刷新成功"},
        {"done without a message", {{"status", 1}, {"data", Json::object()}}, std::nullopt},
        {"null data", {{"status", 1}, {"data", nullptr}, {"errormsg", "刷新成功"}}, std::nullopt},
        {"refused", {{"status", 0}, {"data", Json::object()}, {"errormsg", "今日已刷新"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("refresh_job", Scripted::json(c.reply));
        EXPECT_EQ(company.refreshJobByUser(acme(), 9), c.expected);
        // No case raises an alert, not even the refusal, so telling the user is left to the
        // caller.
        EXPECT_TRUE(takeAlerts().empty());
    }
}

}  // namespace
