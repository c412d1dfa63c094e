// The jobs tab's list against the stand-in service with its seeded data: the stored branch site's
// jobs page by page to the end, a filter that narrows them, and a row that opens the job page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "JobsFixture.h"
#include "browse/DetailJobViewController.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "net/ITF_Other.h"
#include "service/Service.h"
#include "support/StandInConfig.h"
#include "ui/Button.h"

namespace {

using jobstest::JobsFixture;

class JobsStandInTest : public JobsFixture {
  protected:
    void SetUp() override {
        JobsFixture::SetUp();
        std::filesystem::create_directories(data.path() / "stand-in");
        service::Config config = testsupport::standInConfig(data.path() / "stand-in");
        standIn = std::make_unique<service::Service>(config);
        standIn->start();
        InitData::setServiceUrl(standIn->baseUrl());
    }
    void TearDown() override {
        JobsFixture::TearDown();
        if (standIn) standIn->stop();
        standIn.reset();
    }
    // Every job the service lists for a site with these filters, in its order (asked 50 at a time).
    static std::vector<int> allJobs(int site, int education = 0) {
        std::vector<int> ids;
        for (int page = 0;; ++page) {
            const auto rows =
                ITF_Other().searchJobByStart(page, 50, "", "", "", 0, 0, 0, education, "", site);
            if (!rows) break;
            for (const auto& r : *rows) ids.push_back(r.jobs_id);
            if (rows->size() < 50) break;
        }
        return ids;
    }
    static std::vector<int> idsOf(const FindResumeViewController& list) {
        std::vector<int> ids;
        for (const auto& r : list.rows()) ids.push_back(r.jobs_id);
        return ids;
    }

    std::unique_ptr<service::Service> standIn;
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
    ASSERT_EQ(list->rows().size(), 10u);
    for (int pull = 0; pull < 100 && !list->footer()->hasNoMoreData(); ++pull) pullForMore(*list);
    EXPECT_TRUE(list->footer()->hasNoMoreData());
    EXPECT_EQ(idsOf(*list), expected);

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
    ASSERT_TRUE(tap(list->menuButton(1)));
    ASSERT_TRUE(tap(text(narrowing->c_name, list->openMenu())));
    EXPECT_EQ(list->menuButton(1)->currentTitle(), narrowing->c_name);
    for (int pull = 0; pull < 100 && !list->footer()->hasNoMoreData(); ++pull) pullForMore(*list);
    EXPECT_EQ(idsOf(*list), narrowed);

    // The first row opens its job page.
    list->mainTableView()->setContentOffset({0, 0});
    settle();
    ASSERT_TRUE(tap(tagged(2000, list->view().get())));
    auto* page = dynamic_cast<DetailJobViewController*>(stack->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->jid(), narrowed.front());
    EXPECT_EQ(alertMessage(), "");
}

}  // namespace
