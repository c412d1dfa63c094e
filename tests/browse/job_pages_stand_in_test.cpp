// The job page and the company page against the stand-in service with its seeded data: a person
// opens a job from the jobs tab, applies with a seeded resume and keeps the job; a company's
// positions page to their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/PositionsView.h"
#include "frame/CustomAlertView.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Company.h"
#include "net/T_Interface.h"
#include "service/Service.h"
#include "support/CompanyFixture.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;

class JobPagesStandInTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in",
                                                         testsupport::StandInOptions{.clock = std::nullopt});
    }
    void TearDown() override {
        JobPageFixture::TearDown();
        standIn.reset();
    }
    static std::vector<int> favouriteJobs() {
        std::vector<int> ids;
        if (auto rows = T_Interface().resumeFavoritesByUsername("demo_person", "demo123", 0, 100))
            for (const auto& r : *rows) ids.push_back(r.jobs_id);
        return ids;
    }
    // Every job of a company as the service pages it.
    static std::vector<int> companyJobs(int companyId) {
        std::vector<int> ids;
        for (int page = 0; page < 50; ++page) {
            auto rows = ITF_Company().companyJobListByID(companyId, 0, page, PositionsView::kPageSize);
            if (!rows) break;
            for (const auto& r : *rows) ids.push_back(r.ID);
            if (rows->size() < 8u) break;
        }
        return ids;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(JobPagesStandInTest, PersonAppliesForAndKeepsASeededJob) {
    InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
    const std::vector<int> kept = favouriteJobs();
    auto list = open(ui::make<FindResumeViewController>());
    ASSERT_GT(jobslist::rowCount(*list), 0u);
    size_t pick = 0;
    while (pick < 4 && pick < jobslist::rowCount(*list) &&
           std::count(kept.begin(), kept.end(), openedJob(*list, int(pick))) > 0)
        ++pick;
    ASSERT_LT(pick, jobslist::rowCount(*list));
    const int jid = openedJob(*list, int(pick));
    ASSERT_TRUE(tap(tagged(2000 + int(pick), list->view().get())));
    auto* page = dynamic_cast<DetailJobViewController*>(top());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->job());
    EXPECT_EQ(page->job()->ID, jid);
    EXPECT_TRUE(shows(page->job()->jobs_name, page->view().get()));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(collectButton(*page)->isSelected());

    // Apply with the first of the person's resumes.
    ASSERT_TRUE(tap(applyButton(*page)));
    auto* choice = testsupport::findIn<CustomAlertView>(nullptr);
    ASSERT_NE(choice, nullptr);
    std::string first;
    for (const auto& v : choice->box()->subviews())
        if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && first.empty()) first = b->currentTitle();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(tap(first));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(applyButton(*page)->isSelected());
    EXPECT_EQ(applyButton(*page)->currentTitle(), "已申请该职位");

    // Keep it.
    ASSERT_TRUE(tap(collectButton(*page)));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(collectButton(*page)->isSelected());
    const auto now = favouriteJobs();
    EXPECT_EQ(std::count(now.begin(), now.end(), jid), 1);
}

TEST_F(JobPagesStandInTest, CompanyPositionsPageToTheirEnd) {
    // The seeded company posts jobs until it has more than one page of them.
    testsupport::publishAsDemoCompany(PositionsView::kPageSize + 2);
    // The company with the most jobs.
    int companyId = 0;
    std::vector<int> expected;
    for (int id = 1; id <= 30; ++id) {
        auto jobs = companyJobs(id);
        if (jobs.size() > expected.size()) {
            companyId = id;
            expected = std::move(jobs);
        }
    }
    ASSERT_GT(companyId, 0);
    ASSERT_GT(expected.size(), 8u);  // more than one page
    auto page = openCompany(companyId);
    EXPECT_EQ(alertMessage(), "");
    // The introduction shows the company the page was opened with.
    const auto company = ITF_Company().companyShowByID(companyId, 0);
    ASSERT_TRUE(company);
    EXPECT_TRUE(shows(company->companyname, page->view().get()));
    ASSERT_TRUE(tap("职位列表"));
    PositionsView* list = testsupport::findIn<PositionsView>(page->view().get());
    ASSERT_NE(list, nullptr);
    for (int pull = 0; pull < 20 && !list->footer()->hasNoMoreData(); ++pull) {
        ui::TableView& table = *list->tableView();
        table.setContentOffset(table.maxContentOffset());
        settle();
        pullUp(table, 200);
        advance(1);
    }
    std::vector<int> shown;
    for (const auto& job : list->sourceArr()) shown.push_back(job.ID);
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(list->footer()->hasNoMoreData());
}

}  // namespace
