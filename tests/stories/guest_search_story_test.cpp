// Story 2: a guest searches jobs by keyword and by the filter menus, pulls the lists to their end,
// opens a job, its map, its company's page and the company's positions; applying sends the guest to
// the login and, logged in, back to the job.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/LoginViewController.h"
#include "browse/DetailJobViewController.h"
#include "browse/FilterBarViews.h"
#include "browse/FindResumeViewController.h"
#include "browse/HomeViews.h"
#include "browse/JobDetailViewController.h"
#include "browse/JobsListViews.h"
#include "browse/MapBigViewController.h"
#include "browse/PositionsView.h"
#include "browse/RequirementView.h"
#include "browse/RootViewController.h"
#include "browse/SearchViewController.h"
#include "core/InitData.h"
#include "frame/CustomAlertView.h"
#include "kits/MapAnnotation.h"
#include "kits/MapView.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "support/Drawn.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace stories {
namespace {

class GuestSearchStory : public jobslist::Reading<StoryFixture> {
  protected:
    // Every job the service finds for the site with these filters, in its order.
    static std::vector<int> serviceJobs(int site, const std::string& key, int education = 0) {
        std::vector<int> ids;
        for (int page = 0; page < 20; ++page) {
            const auto rows =
                ITF_Other().searchJobByStart(page, 50, "", "", "", 0, 0, 0, education, key, site);
            if (!rows) break;
            for (const auto& r : *rows) ids.push_back(r.jobs_id);
            if (rows->size() < 50) break;
        }
        return ids;
    }
    // Every job of a company, as the service pages them.
    static std::vector<int> companyJobs(int company) {
        std::vector<int> ids;
        for (int page = 0; page < 20; ++page) {
            auto rows = ITF_Company().companyJobListByID(company, 0, page, PositionsView::kPageSize);
            if (!rows) break;
            for (const auto& r : *rows) ids.push_back(r.ID);
            if (rows->size() < size_t(PositionsView::kPageSize)) break;
        }
        return ids;
    }
    void pullToTheEnd(FindResumeViewController& list) {
        pullUntil(*jobslist::table(list), [&] { return jobslist::pullUpView(list)->hasNoMoreData(); });
        EXPECT_TRUE(jobslist::pullUpView(list)->hasNoMoreData());
    }
};

TEST_F(GuestSearchStory, SearchesFiltersOpensAJobItsCompanyAndItsMapAndAppliesAfterTheLogin) {
    launchPastTheGuide();
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();
    ASSERT_FALSE(InitData::getUser());  // a guest
    const int site = InitData::getSubsite()->s_id;

    // ---- By keyword: the home tab's search box opens the search, a hot word fills the box.
    ASSERT_TRUE(tap(homeviews::searchBox(*screenAs<RootViewController>())));
    advance(0.5);
    auto* search = screenAs<SearchViewController>();
    ASSERT_NE(search, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "搜索");
    ASSERT_NE(testsupport::findTagIn(1, search->view().get()),
              nullptr);  // the first of the service's hot words
    ASSERT_TRUE(tapOnScreen("销售"));
    EXPECT_EQ(one<ui::TextField>(search->view().get())->text(), "销售");  // in the keyword box
    ASSERT_TRUE(tapOnScreen("搜索"));
    auto* found = screenAs<FindResumeViewController>();
    ASSERT_NE(found, nullptr) << screenName();
    EXPECT_EQ(alertMessage(), "");
    const std::vector<int> sales = serviceJobs(site, "销售");
    ASSERT_FALSE(sales.empty());
    ASSERT_GT(jobslist::rowCount(*found), 0u);
    const std::string firstJob = openedJobName(*found, 0);
    EXPECT_FALSE(firstJob.empty());
    EXPECT_TRUE(screenShows(firstJob));
    pullToTheEnd(*found);
    EXPECT_EQ(openedJobs(*found), sales);
    goBack();
    goBack();
    ASSERT_NE(screenAs<RootViewController>(), nullptr) << screenName();

    // ---- By the filter menus of the jobs tab: every job of the site, page by page to the end.
    chooseTab(Jobs);
    auto* list = screenAs<FindResumeViewController>();
    ASSERT_NE(list, nullptr) << screenName();
    ASSERT_EQ(jobslist::rowCount(*list), 10u);
    const std::vector<int> all = serviceJobs(site, "");
    ASSERT_GT(all.size(), 20u);
    pullToTheEnd(*list);
    EXPECT_EQ(openedJobs(*list), all);

    // "学历要求": a level that some of the site's jobs ask for narrows the list.
    ASSERT_TRUE(tap(filterbar::menuButton(*list, 1)));
    ASSERT_NE(filterbar::openMenu(*list), nullptr);
    std::string level;
    std::vector<int> narrowed;
    const auto levels = ITF_Company().classify("QS_education", 0);  // the options the menu lists
    ASSERT_TRUE(levels);
    for (const auto& option : *levels) {
        auto ids = serviceJobs(site, "", option.c_id);
        if (option.c_id > 0 && !ids.empty() && ids.size() < all.size()) {
            level = option.c_name;
            narrowed = std::move(ids);
            break;
        }
    }
    ASSERT_FALSE(level.empty());
    ASSERT_TRUE(tap(text(level, filterbar::openMenu(*list))));
    EXPECT_EQ(filterbar::menuButton(*list, 1)->currentTitle(), level);
    pullToTheEnd(*list);
    EXPECT_EQ(openedJobs(*list), narrowed);

    // ---- A job: one of the first rows, one that demo_person (whose login comes later) has not
    // applied for yet.
    jobslist::table(*list)->setContentOffset({0, 0});
    settle();
    const auto applied = column("SELECT jobs_id FROM application WHERE uid = 1");
    size_t pick = 0;
    while (pick < 5 &&
           std::count(applied.begin(), applied.end(), std::to_string(openedJob(*list, int(pick)))))
        ++pick;
    ASSERT_LT(pick, 5u);
    const int jid = openedJob(*list, int(pick));
    ASSERT_TRUE(tap(tagged(2000 + int(pick), list->view().get())));
    advance(0.5);
    auto* job = screenAs<DetailJobViewController>();
    ASSERT_NE(job, nullptr) << screenName();
    ASSERT_TRUE(job->job());
    EXPECT_EQ(job->job()->ID, jid);
    EXPECT_TRUE(screenShows(job->job()->jobs_name));
    EXPECT_TRUE(screenShows(job->job()->wage_cn));
    EXPECT_TRUE(screenShows("申请职位"));
    // The job page sets no title: it keeps the one it came with, also after the screens it opens.
    const std::string jobTitle = testsupport::drawn::barTitle();

    // Its map: one pin at the job's place.
    ASSERT_TRUE(tap(testsupport::findButtonWithImageIn("ditu.png", job->view().get())));
    advance(0.5);
    auto* map = screenAs<MapBigViewController>();
    ASSERT_NE(map, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "地图定位");
    const auto pins = one<kits::MapView>(map->view().get())->annotations();
    ASSERT_EQ(pins.size(), 1u);
    const auto& pin = pins.front();
    EXPECT_EQ(pin->title(), "所在位置");
    EXPECT_FLOAT_EQ(float(pin->coordinate().latitude), float(job->job()->lat));
    EXPECT_FLOAT_EQ(float(pin->coordinate().longitude), float(job->job()->lon));
    goBack();
    ASSERT_EQ(screen(), job);
    EXPECT_EQ(testsupport::drawn::barTitle(), jobTitle);

    // Its company's page. No control of the job page leads there in use (the company's name is plain
    // text): the page is pushed as the company list opens it, with the company's id.
    {
        auto page = ui::make<JobDetailViewController>();
        page->setCompanyId(job->job()->company_id);
        stackOfTab(Jobs)->pushAndDisplayViewController(page);
        advance(0.5);
    }
    auto* company = screenAs<JobDetailViewController>();
    ASSERT_NE(company, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "详情");
    EXPECT_TRUE(screenShows(job->job()->companyname));  // the job's company is introduced
    EXPECT_TRUE(screenShows("公司介绍"));
    // The company's positions, pulled to their end, are the service's list of its jobs; the job
    // opened is among them.
    ASSERT_TRUE(tapOnScreen("职位列表"));
    advance(0.5);
    PositionsView* positions = one<PositionsView>(company->view().get());
    ASSERT_NE(positions, nullptr);
    pullUntil(*positions->tableView(), [&] { return positions->footer()->hasNoMoreData(); });
    std::vector<int> shown;
    for (const auto& p : positions->sourceArr()) shown.push_back(p.ID);
    EXPECT_EQ(shown, companyJobs(job->job()->company_id));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), jid), 1);
    goBack();
    ASSERT_EQ(screen(), job);

    // ---- Applying as a guest: the login screen; backing out of it, then back on the job once logged
    // in.
    ASSERT_TRUE(tap(text("申请职位", job->view().get())));
    advance(0.5);
    EXPECT_EQ(testsupport::drawn::barTitle(), "登录");
    goBack();
    ASSERT_EQ(screen(), job);
    EXPECT_EQ(testsupport::drawn::barTitle(), jobTitle);
    ASSERT_TRUE(tap(text("申请职位", job->view().get())));
    advance(0.5);
    EXPECT_EQ(barTitle(), "登录");
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    logIn("demo_person", "demo123");
    EXPECT_EQ(alertMessage(), "");
    ASSERT_EQ(screen(), job) << screenName();
    EXPECT_EQ(testsupport::drawn::barTitle(), jobTitle);
    ASSERT_TRUE(InitData::getUser());
    EXPECT_EQ(InitData::getUser()->username, "demo_person");

    // Now the apply button offers the person's resumes; the first one is sent.
    const auto titles = column("SELECT title FROM resume WHERE uid = 1 ORDER BY id");
    ASSERT_FALSE(titles.empty());
    ASSERT_TRUE(tap(text("申请职位", job->view().get())));
    ASSERT_NE(testsupport::findIn<CustomAlertView>(), nullptr);
    EXPECT_TRUE(shows("选择简历"));
    ASSERT_TRUE(tap(titles.front()));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_NE(testsupport::findTextIn("已申请该职位", job->view().get()),
              nullptr);  // the apply button says so
    EXPECT_EQ(column("SELECT COUNT(*) FROM application WHERE uid = 1 AND jobs_id = " + std::to_string(jid)),
              std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace stories
