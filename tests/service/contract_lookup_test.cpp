// The client's code-table, home-page and search requests against the service: every reply passes the
// client's own tests and fills its records from the demo data.
#include <gtest/gtest.h>

#include "ServiceFixture.h"
#include "net/ITF_Apply.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "net/T_Interface.h"

using servicetest::ServiceFixture;

namespace {

// Adds nothing to the fixture and gives these tests a suite of their own. They need the demo data
// but no logged-in member.
class LookupContract : public ServiceFixture {};

TEST_F(LookupContract, EveryCodeTableHasNamedRows) {
    struct Case {
        const char* table;
        int parent;
    };
    // The second value is the parent row, with 0 for the top level. The three rows for jobs walk
    // down one branch, from 0 to 2 to 21, and the leaf 211 is tried after the loop.
    const Case cases[] = {{"QS_trade", 0},        {"QS_education", 0}, {"QS_experience", 0},  {"QS_major", 0},
                          {"QS_wage", 0},         {"QS_current", 0},   {"QS_jobs_nature", 0}, {"QS_scale", 0},
                          {"QS_company_type", 0}, {"jobs", 0},         {"jobs", 2},           {"jobs", 21},
                          {"district", 0},        {"district", 4},     {"news", 1},           {"simple", 0}};
    for (const Case& c : cases) {
        // Names the table and parent in a failure message, since the same assertions run for every
        // case.
        SCOPED_TRACE(std::string(c.table) + " under " + std::to_string(c.parent));
        auto rows = ITF_Other().classify(c.table, c.parent);
        ASSERT_TRUE(rows);
        ASSERT_FALSE(rows->empty());
        for (const auto& row : *rows) {
            EXPECT_GT(row.c_id, 0);
            EXPECT_FALSE(row.c_name.empty());
        }
        // The same lookup exists in three request classes. This one is compared row by row with
        // the first, while the next is checked for giving a result.
        EXPECT_EQ(ITF_Company().classify(c.table, c.parent), rows);
        EXPECT_TRUE(T_Interface().classify(c.table, c.parent));
    }
    // A leaf has no children: the client reads that as nothing to pick.
    EXPECT_FALSE(ITF_Other().classify("jobs", 211));
    // Sent as a plain form instead of through the client, so that the status and error text of the
    // reply can be read directly.
    auto raw = form({{"mact", "classify"}, {"phonekey", "520831"}, {"categorytype", "QS_nothing"}});
    EXPECT_EQ(raw.json["status"], 0);
    EXPECT_EQ(raw.json["errormsg"], "代码表不存在");
    // Also covers the leaf above: finding no children returns nothing but must not raise an alert.
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(LookupContract, SitesAndDistricts) {
    EXPECT_FALSE(ITF_Other().getCompanyScale().empty());
    EXPECT_FALSE(ITF_Other().getCompanyNature().empty());
    auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites);
    ASSERT_GE(sites->size(), 3u);
    EXPECT_EQ(sites->front().s_id, 4);
    EXPECT_EQ(sites->front().s_sitename, "北京");
    auto tree = ITF_Other().getJobAdress();
    ASSERT_TRUE(tree);
    // The tree has one top entry per site, so its size must follow the list of sites.
    EXPECT_EQ(tree->size(), sites->size());
    // Districts are found either by site or by parent district. The argument that is not used is
    // 0, here the parent and in the next lookup the site.
    auto districts = ITF_Other().getDistrictBySubsiteID(4, 0);
    ASSERT_TRUE(districts);
    EXPECT_FALSE(districts->empty());
    auto byParent = ITF_Other().getDistrictBySubsiteID(0, 5);
    ASSERT_TRUE(byParent);
    EXPECT_FALSE(byParent->empty());
    auto asCodes = T_Interface().getSubSite();
    ASSERT_TRUE(asCodes);
    EXPECT_EQ(asCodes->size(), sites->size());
    auto raw = form({{"mact", "subsite_district"}, {"phonekey", "520831"}, {"categorytype", "district"}});
    EXPECT_EQ(raw.json["errormsg"], "代码表不存在");
    raw = form({{"mact", "classify_company_district"}, {"phonekey", "520831"}, {"categorytype", "x"}});
    EXPECT_EQ(raw.json["errormsg"], "代码表不存在");
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(LookupContract, HomePageAndWelcomeAd) {
    auto ad = ITF_Apply().getAds(4);
    ASSERT_TRUE(ad);
    EXPECT_NE(ad->img_path.find("/data/"), std::string::npos);
    // 0 and unknown sites answer for the default site.
    EXPECT_EQ(ITF_Apply().getAds(0), ad);
    EXPECT_EQ(ITF_Apply().getAds(999), ad);
    auto home = ITF_Apply().getIndexfocus(5);
    ASSERT_TRUE(home);
    EXPECT_FALSE(home->ad_list.empty());
    ASSERT_FALSE(home->video_list.empty());
    EXPECT_FALSE(home->video_list.front().video_url.empty());
    EXPECT_FALSE(home->video_list.front().title.empty());
    ASSERT_FALSE(home->company_List.empty());
    EXPECT_GT(home->company_List.front().idValue(), 0);
    EXPECT_FALSE(home->company_List.front().logoPath.empty());
    EXPECT_TRUE(takeAlerts().empty());
}

TEST_F(LookupContract, MapSearchAndShake) {
    // Around the demo company in Haidian.
    auto around = ITF_Apply().mapSearchByLat(39.9612f, 116.3035f, "", "", 0, 0);
    ASSERT_TRUE(around);
    ASSERT_FALSE(around->empty());
    EXPECT_FALSE(around->front().jobs_name.empty());
    EXPECT_FALSE(around->front().companyname.empty());
    auto software = ITF_Apply().mapSearchByLat(39.9612f, 116.3035f, "2.21.0", "1", 0, 3000);
    ASSERT_TRUE(software);
    EXPECT_LE(software->size(), around->size());
    // The same point as above with the coordinates in the other order: this request takes the
    // longitude first, the map search the latitude.
    auto near = ITF_Other().shakeByMap_x(116.3035, 39.9612);
    ASSERT_TRUE(near);
    EXPECT_FALSE(near->empty());
    EXPECT_TRUE(takeAlerts().empty());

    // Refusals: no position, nothing near.
    EXPECT_FALSE(ITF_Apply().mapSearchByLat(0, 0, "", "", 0, 0));
    EXPECT_FALSE(ITF_Other().shakeByMap_x(100.0, 10.0));
    // The list was emptied by the check before the refusals, so it holds these two in the order of
    // the calls.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"无法获取位置信息", "您附近暂时没有职位"}));
}

TEST_F(LookupContract, PublicSearchesFillTheirRows) {
    auto jobs = ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, "Java", 4);
    ASSERT_TRUE(jobs);
    ASSERT_FALSE(jobs->empty());
    for (const auto& job : *jobs) {
        EXPECT_GT(job.jobs_id, 0);
        EXPECT_FALSE(job.jobs_name.empty());
        EXPECT_FALSE(job.companyname.empty());
    }
    auto resumes = ITF_Other().searchResumeByStart(0, 10, "", "", 0, 0, "", 0, 4, "");
    ASSERT_TRUE(resumes);
    ASSERT_FALSE(resumes->empty());
    EXPECT_FALSE(resumes->front().fullname.empty());
    // The absent last argument searches without that condition, unlike the empty text used in the
    // other searches.
    auto skills = ITF_Other().searchSkillByStart(0, 10, 4, std::nullopt);
    ASSERT_TRUE(skills);
    ASSERT_FALSE(skills->empty());
    EXPECT_TRUE(skills->front().skill_name.has_value());
    EXPECT_GT(skills->front().ID, 0);
    auto companies = ITF_Other().searchCompanyListByCitycategory(std::nullopt, std::nullopt, std::nullopt,
                                                                 std::nullopt, 0, std::nullopt);
    ASSERT_TRUE(companies);
    // With all conditions absent the reply is one full page, so 10 is the page size and not the
    // number of companies.
    ASSERT_EQ(companies->size(), 10u);
    EXPECT_FALSE(companies->front().companyname.empty());
    EXPECT_FALSE(companies->front().logo.empty());
    EXPECT_FALSE(companies->front().addtime.empty());
    auto words = ITF_Other().getHotWord();
    ASSERT_TRUE(words);
    EXPECT_FALSE(words->empty());
    EXPECT_TRUE(takeAlerts().empty());

    // 31 characters are one more than the limit of 30 named in the alert. The client gets no list
    // instead of one for a shortened keyword.
    EXPECT_FALSE(ITF_Other().searchJobByStart(0, 10, "", "", "", 0, 0, 0, 0, std::string(31, 'k'), 4));
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{"关键词不能超过30个字"});
}

TEST_F(LookupContract, JobAndCompanyPages) {
    auto job = ITF_Company().jobsShowByID(1);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->ID, 1);
    EXPECT_FALSE(job->jobs_name.empty());
    EXPECT_FALSE(job->contents.empty());
    EXPECT_FALSE(job->telephone.empty());
    EXPECT_GT(job->company_id, 0);
    EXPECT_NE(job->lon, 0);
    // With a company id of 0 the company is found through the job given second. That is why the id
    // must match the company of job 1.
    auto company = ITF_Company().companyShowByID(0, 1);
    ASSERT_TRUE(company);
    EXPECT_EQ(company->ID, job->company_id);
    EXPECT_FALSE(company->contents.empty());
    EXPECT_GT(company->countJobs, 0);
    auto list = ITF_Company().companyJobListByID(company->ID, 1, 0, 10);
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    // The demo field of a row carries the company's number of jobs, which has to agree with the
    // counter on the company page.
    EXPECT_EQ(list->front().demo, company->countJobs);
    EXPECT_TRUE(takeAlerts().empty());

    EXPECT_FALSE(ITF_Company().jobsShowByID(99999));
    EXPECT_FALSE(ITF_Company().companyShowByID(99999, 0));
    EXPECT_FALSE(ITF_Company().companyJobListByID(99999, 0, 0, 10));
    // Three requests fail but two alerts are expected: the job list of an unknown company returns
    // nothing without a message.
    EXPECT_EQ(takeAlerts(), (std::vector<std::string>{"该职位不存在或已删除", "企业不存在"}));
}

}  // namespace
