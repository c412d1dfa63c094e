// A person and a company use the service through the client's requests, and the service is restarted.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "base/Http.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"

using servicetest::ServiceFixture;

namespace {

// Follows one person and one employer through the client classes, from registration to a restart
// of the service. The person registers, logs in, searches and opens a job. The employer then
// publishes a job that the public search has to find, and after the restart the same login and the
// same job must still be there. Cookies are shared by all the client objects, so they are cleared
// before each login that must stand on its own.
class Story : public ServiceFixture {};

TEST_F(Story, RegisterSearchPublishFindAndRestart) {
    // A person registers by mobile number with the code the service kept.
    ITF_Apply apply;
    const std::string mobile = "13500000077";
    auto sent = apply.sendCodeByType(2, mobile);
    ASSERT_TRUE(sent);
    const std::string code = lastCode(mobile);
    ASSERT_EQ(code.size(), 6u);
    auto registered = apply.phoneRegisterByType(2, code, mobile, "mypass1");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->username, mobile);

    // Logs in.
    T_Interface person;
    // Drops any session left by the registration, so the login has to succeed on the name and
    // password alone.
    base::http::clearCookies();
    auto me = person.loginByUsername(mobile, "mypass1", std::nullopt, std::nullopt);
    ASSERT_TRUE(me);
    EXPECT_EQ(me->utype, 2);
    EXPECT_FALSE(me->profile);

    // Searches jobs of Beijing by keyword, then by filters.
    ITF_Other other;
    auto java = other.searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "java", 4);
    ASSERT_TRUE(java);
    ASSERT_FALSE(java->empty());
    for (const auto& row : *java) {
        // Each hit is opened by its id, so the filter is checked against the job's own record and
        // not against the search row.
        auto job = ITF_Company().jobsShowByID(row.jobs_id);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->subsite_id, 4);
    }
    // The codes are paths joined by dots: "2.21.0" must give topclass 2 and category 21, and
    // "4.104" must give district 104, as the loop checks.
    auto software = other.searchJobByStart(0, 10, "2.21.0", "4.104", "1", 30, 0, 0, 0, "", 4);
    ASSERT_TRUE(software);
    ASSERT_FALSE(software->empty());
    for (const auto& row : *software) {
        auto job = ITF_Company().jobsShowByID(row.jobs_id);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->topclass, 2);
        EXPECT_EQ(job->category, 21);
        EXPECT_EQ(job->district, 104);
    }
    // Paging: two pages of five never overlap and follow the first page of ten.
    auto ten = other.searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "", 4);
    auto first = other.searchJobByStart(0, 5, "", "", "", 0, 0, 0, 0, "", 4);
    // The first argument counts pages, not rows: page 1 of size 5 holds rows 5 to 9, so its first
    // row must equal the sixth of the ten. This needs an order that stays the same between calls.
    auto second = other.searchJobByStart(1, 5, "", "", "", 0, 0, 0, 0, "", 4);
    ASSERT_TRUE(ten && first && second);
    ASSERT_EQ(ten->size(), 10u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*ten)[i].jobs_id, (*first)[i].jobs_id);
        EXPECT_EQ((*ten)[i + 5].jobs_id, (*second)[i].jobs_id);
    }

    // Opens a job and its company.
    const int jobId = java->front().jobs_id;
    auto job = ITF_Company().jobsShowByID(jobId);
    ASSERT_TRUE(job);
    auto company = ITF_Company().companyShowByID(job->company_id, jobId);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->companyname, job->companyname);
    auto companyJobs = ITF_Company().companyJobListByID(company->ID, jobId, 0, 10);
    ASSERT_TRUE(companyJobs);
    EXPECT_FALSE(companyJobs->empty());

    // The demo company logs in and publishes a job; the public search finds it.
    base::http::clearCookies();
    ITF_Company employer;
    auto demo = employer.loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt);
    ASSERT_TRUE(demo);
    T_User companyUser = *demo;
    // The publishing call is given the member with its password, so the copy gets the one just
    // used to log in.
    companyUser.userpwd = "demo123";
    T_AddJob posted;
    posted.add_mode = 1;
    posted.jobs_name = "仓储调度主管";
    posted.nature = 1;
    posted.topclass = 5;
    posted.category = 52;
    posted.subclass = 522;
    posted.amount = 2;
    posted.subsite_id = 4;
    posted.district = 103;
    posted.wage = 5;
    posted.education = 4;
    posted.experience = 3;
    posted.contents = "负责仓库的日常调度。";
    posted.contact = "李女士";
    posted.telephone = "13910000001";
    const int newId = employer.companyAddJobsByUser(companyUser, posted);
    ASSERT_GT(newId, 200);
    // The category filter joins the posted topclass 5, category 52 and subclass 522 into one path,
    // and the keyword is the start of the posted name.
    auto found = other.searchJobByStart(0, 10, "5.52.522", "", "", 3, 5, 3, 4, "仓储", 4);
    ASSERT_TRUE(found);
    // One hit only, so no job in the demo data may match all of these filters together.
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(found->front().jobs_id, newId);
    EXPECT_EQ(found->front().companyname, "北京凯瓦罗科技有限公司");
    EXPECT_TRUE(takeAlerts().empty());

    // After a restart everything is still there.
    restartService();
    // Without this the login below could lean on a session from before the restart instead of on
    // the stored member.
    base::http::clearCookies();
    EXPECT_TRUE(person.loginByUsername(mobile, "mypass1", std::nullopt, std::nullopt));
    auto again = other.searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "仓储调度", 4);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 1u);
    EXPECT_EQ(again->front().jobs_id, newId);
    auto shown = ITF_Company().jobsShowByID(newId);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->jobs_name, "仓储调度主管");
    // Codes come back as names: district 103 with its city in front, and the posted category codes
    // as a job title.
    EXPECT_EQ(shown->district_cn, "北京/朝阳区");
    EXPECT_EQ(shown->category_cn, "仓库管理员");
    EXPECT_TRUE(takeAlerts().empty());
}

}  // namespace
