// The jobs tab's list against the stand-in service with its seeded data: the stored branch site's
// jobs page by page to the end, a filter that narrows them, and a row that opens the job page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FilterBarViews.h"
#include "JobsFixture.h"
#include "JobsListViews.h"
#include "browse/DetailJobViewController.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "ui/Button.h"

namespace {

using jobstest::JobsFixture;

class JobsStandInTest : public JobsFixture {
  protected:
    void SetUp() override {
        JobsFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in",
                                                         testsupport::StandInOptions{.clock = std::nullopt});
    }
    void TearDown() override {
        JobsFixture::TearDown();
        standIn.reset();
    }
    // Every job the service lists for a site with these filters, in its order (asked 50 at a time).
    static std::vector<int> allJobs(int site, int education = 0, int wage = 0, int experience = 0) {
        std::vector<int> ids;
        for (int page = 0;; ++page) {
            const auto rows =
                ITF_Other().searchJobByStart(page, 50, "", "", "", 0, wage, experience, education, "", site);
            if (!rows) break;
            for (const auto& r : *rows) ids.push_back(r.jobs_id);
            if (rows->size() < 50) break;
        }
        return ids;
    }

    // Chooses an option of a menu by its name and pulls the list to its end; the jobs its rows open.
    std::vector<int> choose(FindResumeViewController& list, int menu, const std::string& option) {
        EXPECT_TRUE(tap(filterbar::menuButton(list, menu)));
        EXPECT_NE(filterbar::openMenu(list), nullptr);
        if (!filterbar::openMenu(list)) return {};
        EXPECT_TRUE(tap(text(option, filterbar::openMenu(list)))) << option;
        EXPECT_EQ(filterbar::menuButton(list, menu)->currentTitle(), option);
        return pulledToEnd(list);
    }
    std::vector<int> pulledToEnd(FindResumeViewController& list) {
        for (int pull = 0;
             pull < 100 && !jobslist::pullUpView(list)->hasNoMoreData() && jobslist::rowCount(list) > 0;
             ++pull)
            pullForMore(list);
        return openedJobs(list);
    }
    // The code of a table's option by its name.
    static int codeOf(const char* table, const std::string& name) {
        for (const auto& c : ITF_Company().classify(table, 0).value_or(std::vector<T_category>{}))
            if (c.c_name == name) return c.c_id;
        return 0;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(JobsStandInTest, SeededJobsOfTheStoredSitePageToTheEndNarrowByAFilterAndOpenTheJobPage) {
    // The site with the most seeded jobs.
    const auto sites = ITF_Other().getSubSite();
    ASSERT_TRUE(sites && !sites->empty());
    T_Subsite site;
    std::vector<int> expected;
    for (const auto& s : *sites) {
        auto ids = allJobs(s.s_id);
        if (ids.size() > expected.size()) {
            expected = std::move(ids);
            site = s;
        }
    }
    ASSERT_GT(expected.size(), 10u) << "the seed holds more than a page of jobs for some site";
    InitData::setSubsite(site);

    auto list = open(ui::make<FindResumeViewController>());
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(jobslist::rowCount(*list), 10u);
    for (int pull = 0; pull < 100 && !jobslist::pullUpView(*list)->hasNoMoreData(); ++pull)
        pullForMore(*list);
    EXPECT_TRUE(jobslist::pullUpView(*list)->hasNoMoreData());
    EXPECT_EQ(openedJobs(*list), expected);

    // An education level that some but not all of those jobs ask for.
    const auto levels = ITF_Company().classify("QS_education", 0);
    ASSERT_TRUE(levels && !levels->empty());
    const T_category* narrowing = nullptr;
    std::vector<int> narrowed;
    for (const auto& level : *levels) {
        auto ids = allJobs(site.s_id, level.c_id);
        if (!ids.empty() && ids.size() < expected.size()) {
            narrowing = &level;
            narrowed = std::move(ids);
            break;
        }
    }
    ASSERT_NE(narrowing, nullptr);
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 1)));
    ASSERT_TRUE(tap(text(narrowing->c_name, filterbar::openMenu(*list))));
    EXPECT_EQ(filterbar::menuButton(*list, 1)->currentTitle(), narrowing->c_name);
    for (int pull = 0; pull < 100 && !jobslist::pullUpView(*list)->hasNoMoreData(); ++pull)
        pullForMore(*list);
    EXPECT_EQ(openedJobs(*list), narrowed);

    // The first row opens its job page.
    jobslist::table(*list)->setContentOffset({0, 0});
    settle();
    ASSERT_TRUE(tap(tagged(2000, list->view().get())));
    auto* page = dynamic_cast<DetailJobViewController*>(stack->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->jid(), narrowed.front());
    EXPECT_EQ(alertMessage(), "");
}

// Each of the three menus is chosen and then undone by its 不限 option; 不限 in one menu never empties
// the list another menu narrowed; an empty list gives way when the menus are undone, and to the jobs
// of another branch site when the tab is chosen again.
TEST_F(JobsStandInTest, EveryMenuIsUndoneByItsNoLimitOptionAndAnEmptyListGivesWay) {
    T_Subsite beijing;
    beijing.s_id = 4;
    beijing.s_sitename = "北京";
    InitData::setSubsite(beijing);
    const auto every = allJobs(4);
    ASSERT_GT(every.size(), 10u);
    auto list = open(ui::make<FindResumeViewController>());
    EXPECT_EQ(pulledToEnd(*list), every);

    const int wage = codeOf("QS_wage", "5000-8000元/月");
    ASSERT_GT(wage, 0);
    const auto byWage = allJobs(4, 0, wage);
    ASSERT_FALSE(byWage.empty());
    EXPECT_EQ(choose(*list, 0, "5000-8000元/月"), byWage);
    // 学历要求 不限 keeps what the wage found.
    EXPECT_EQ(choose(*list, 1, "不限"), byWage);
    EXPECT_FALSE(pictureShows(*list));
    // A concrete level also finds the jobs that ask for any level.
    const int bachelor = codeOf("QS_education", "本科");
    const auto bachelorJobs = allJobs(4, bachelor, wage);
    EXPECT_EQ(choose(*list, 1, "本科"), bachelorJobs);
    // The jobs at this wage that ask for any level, by their pages.
    std::vector<int> anyLevel;
    for (int id : byWage) {
        const auto job = ITF_Company().jobsShowByID(id);
        if (job && job->education_cn == "不限") anyLevel.push_back(id);
    }
    EXPECT_FALSE(anyLevel.empty()) << "the seed has such jobs at this wage";
    for (int id : anyLevel)
        EXPECT_NE(std::find(bachelorJobs.begin(), bachelorJobs.end(), id), bachelorJobs.end()) << id;
    EXPECT_EQ(choose(*list, 2, "3-5年"), allJobs(4, bachelor, wage, codeOf("QS_experience", "3-5年")));

    // Every menu at 不限: every job of the site again.
    EXPECT_EQ(choose(*list, 0, "不限"), allJobs(4, bachelor, 0, codeOf("QS_experience", "3-5年")));
    EXPECT_EQ(choose(*list, 1, "不限"), allJobs(4, 0, 0, codeOf("QS_experience", "3-5年")));
    EXPECT_EQ(choose(*list, 2, "不限"), every);

    // A choice that finds nothing here but finds jobs on another site.
    const auto wages = ITF_Company().classify("QS_wage", 0).value_or(std::vector<T_category>{});
    const auto levels = ITF_Company().classify("QS_education", 0).value_or(std::vector<T_category>{});
    const T_category* emptyWage = nullptr;
    const T_category* emptyLevel = nullptr;
    std::vector<int> elsewhere;
    for (const auto& w : wages) {
        for (const auto& l : levels) {
            if (emptyWage || w.c_name == "不限" || l.c_name == "不限") continue;
            if (!allJobs(4, l.c_id, w.c_id).empty()) continue;
            auto there = allJobs(5, l.c_id, w.c_id);
            if (there.empty()) continue;
            emptyWage = &w;
            emptyLevel = &l;
            elsewhere = std::move(there);
        }
    }
    ASSERT_NE(emptyWage, nullptr) << "the seed has a wage and a level found on site 5 only";
    choose(*list, 0, emptyWage->c_name);
    EXPECT_TRUE(choose(*list, 1, emptyLevel->c_name).empty());
    EXPECT_TRUE(pictureShows(*list));
    // Undone, the jobs come back.
    choose(*list, 0, "不限");
    EXPECT_EQ(choose(*list, 1, "不限"), every);
    EXPECT_FALSE(pictureShows(*list));
    // Empty again; then another site and the tab: that site's jobs for the same choice.
    choose(*list, 0, emptyWage->c_name);
    EXPECT_TRUE(choose(*list, 1, emptyLevel->c_name).empty());
    T_Subsite shanghai;
    shanghai.s_id = 5;
    shanghai.s_sitename = "上海";
    InitData::setSubsite(shanghai);
    tellJobsTab();
    settle();
    EXPECT_EQ(pulledToEnd(*list), elsewhere);
    EXPECT_FALSE(pictureShows(*list));
    EXPECT_EQ(alertMessage(), "");
}

// A job published with 薪资待遇 不限 shows under no concrete wage of the 薪资待遇 menu, neither the lowest
// nor the highest bracket; 不限 chosen in the menu is no wage filter and shows it again.
TEST_F(JobsStandInTest, AJobPaidNoLimitShowsUnderNoConcreteWageOfTheMenu) {
    const int anyWage = codeOf("QS_wage", "不限");
    ASSERT_GT(anyWage, 0);
    T_User company;
    company.username = "demo_company";
    company.userpwd = "demo123";
    T_AddJob job;
    job.add_mode = 1;
    job.jobs_name = "仓库理货员（薪资不限）";
    job.nature = 1;
    job.nature_cn = "全职";
    job.topclass = 5;
    job.category = 52;
    job.subclass = 522;
    job.category_cn = "仓库管理员";
    job.amount = 3;
    job.subsite_id = 4;
    job.district = 104;
    job.district_cn = "北京/海淀区";
    job.wage = anyWage;
    job.wage_cn = "不限";
    job.education = 2;
    job.education_cn = "高中";
    job.experience = 1;
    job.experience_cn = "无经验/应届生";
    job.contents = "理货、盘点";
    job.contact = "王先生";
    job.telephone = "13910000001";
    const int published = ITF_Company().companyAddJobsByUser(company, job);
    ASSERT_GT(published, 0);

    T_Subsite beijing;
    beijing.s_id = 4;
    beijing.s_sitename = "北京";
    InitData::setSubsite(beijing);
    auto list = open(ui::make<FindResumeViewController>());
    // The rows' job names and wages as the list shows them.
    const auto shown = [&] {
        std::vector<std::pair<std::string, std::string>> rows;
        for (size_t row = 0; row < jobslist::rowCount(*list); ++row) {
            const auto texts = rowTexts(*list, int(row));
            rows.emplace_back(texts.title, texts.value);
        }
        return rows;
    };
    const std::pair<std::string, std::string> ours{job.jobs_name, "不限"};
    for (const char* bracket : {"1500元/月以下", "12000元/月以上"}) {
        SCOPED_TRACE(bracket);
        const auto opened = choose(*list, 0, bracket);
        EXPECT_EQ(std::count(opened.begin(), opened.end(), published), 0);
        const auto rows = shown();
        EXPECT_FALSE(rows.empty()) << "the seed has jobs in this bracket";
        EXPECT_EQ(std::count(rows.begin(), rows.end(), ours), 0);
        for (const auto& [name, wage] : rows) EXPECT_EQ(wage, bracket) << name;
    }
    const auto opened = choose(*list, 0, "不限");
    EXPECT_EQ(opened, allJobs(4));
    EXPECT_EQ(std::count(opened.begin(), opened.end(), published), 1);
    const auto rows = shown();
    EXPECT_EQ(std::count(rows.begin(), rows.end(), ours), 1);
    EXPECT_EQ(alertMessage(), "");
}

}  // namespace
