// The other jobs of a company against the stand-in service with its seeded data: the company posts
// jobs until it has more than a page of them, and drags page the list to its end.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "JobPageFixture.h"
#include "browse/OtherJobViewCell.h"
#include "browse/OtherJobViewController.h"
#include "core/InitData.h"
#include "net/ITF_Company.h"
#include "support/CompanyFixture.h"
#include "support/StandIn.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using namespace jobstest;

class OtherJobsStandInTest : public JobPageFixture {
  protected:
    void SetUp() override {
        JobPageFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    void TearDown() override {
        JobPageFixture::TearDown();
        standIn.reset();
    }
    // The names of the company's open jobs in the service's order, in one request.
    static std::vector<std::string> openJobs(int company) {
        std::vector<std::string> names;
        if (auto rows = ITF_Company().companyJobListByID(company, 0, 0, 50))
            for (const auto& r : *rows) names.push_back(r.jobs_name);
        return names;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(OtherJobsStandInTest, ACompanyWithMoreThanAPageOfJobsPagesToItsEnd) {
    constexpr int kCompany = 1;  // the seeded company, with one page of open jobs at most
    const size_t seeded = openJobs(kCompany).size();
    ASSERT_GT(seeded, 0u);
    ASSERT_LE(seeded, 8u);
    testsupport::publishAsDemoCompany(OtherJobViewController::kPageSize + 2);
    const std::vector<std::string> expected = openJobs(kCompany);
    const auto firstJob = ITF_Company().companyJobListByID(kCompany, 0, 0, 1);
    ASSERT_TRUE(firstJob && !firstJob->empty());
    ASSERT_EQ(expected.size(), seeded + 8 + 2);

    ensureStack();
    InitData::setPid(firstJob->front().ID);
    auto list = ui::make<OtherJobViewController>();
    list->setCompanyID(kCompany);
    list->setTitle("北京凯瓦罗科技有限公司");
    stack->pushAndDisplayViewController(list);
    settle();
    EXPECT_EQ(alertMessage(), "");
    auto* count =
        dynamic_cast<ui::Label*>(testsupport::findTextContainingIn("个职位正在招聘", list->view().get()));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), "共有" + std::to_string(expected.size()) + "个职位正在招聘");
    ui::TableView& table = *one<ui::TableView>(list->view().get());
    // Dragged past its end until a drag brings no more rows: the list has ended.
    for (int drag = 0, before = -1; drag < 10 && table.numberOfRows(0) != before; ++drag) {
        before = table.numberOfRows(0);
        table.layoutIfNeeded();
        table.setContentOffset(table.maxContentOffset());
        settle();
        pullUp(table, 200);
        settle();
        advance(1);
    }
    EXPECT_EQ(alertMessage(), "");
    std::vector<std::string> shown;
    for (int row = 0; row < table.numberOfRows(0); ++row)
        if (auto* cell = dynamic_cast<OtherJobViewCell*>(rowCell(table, row)))
            shown.push_back(cell->lab_jobName()->text());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(),
              std::set<std::string>(expected.begin(), expected.end()).size());
    EXPECT_EQ(table.numberOfRows(0), int(expected.size()));
    EXPECT_EQ(table.tableFooterView(), nullptr);
}

}  // namespace
