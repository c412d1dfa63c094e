// Pages opened from a list while the stand-in service is stopped: a job fair and a company's
// introduction that did not come are no page of empty values; each says that the load failed, and
// once the service is back a tap on that brings the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "browse/CompanyListView.h"
#include "browse/CompanyListViewController.h"
#include "browse/JobDetailViewController.h"
#include "browse/RecruitmentDetailViewController.h"
#include "browse/RecruitmentViewController.h"
#include "frame/LoadFailedNotice.h"
#include "service/Service.h"
#include "support/AppScreenFixture.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/Make.h"
#include "ui/TableView.h"

namespace {

class PagesOutageTest : public testsupport::TabStackFixture {
  protected:
    void SetUp() override { standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in"); }
    void TearDown() override {
        TabStackFixture::TearDown();
        standIn.reset();
    }
    // The list's first row, tapped while the service is stopped: the page it opens.
    ui::ViewController* openFirstRowInOutage(ui::TableView& table) {
        EXPECT_GT(table.numberOfRows(0), 0);
        ui::TableViewCell* row = rowCell(table, 0);
        standIn->stop();
        if (!row || !tap(row)) return nullptr;
        dismissAlert();
        return top();
    }
    std::string stored(const std::string& sql) const {
        const auto values = standIn->column(sql);
        return values.empty() ? std::string() : values[0];
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(PagesOutageTest, AJobFairThatDidNotComeSaysSoAndATapLoadsItOnceTheServiceIsBack) {
    auto list = open(ui::make<RecruitmentViewController>());
    ASSERT_EQ(alertMessage(), "");
    auto* fair = dynamic_cast<RecruitmentDetailViewController*>(
        openFirstRowInOutage(*testsupport::findIn<ui::TableView>(list->view().get())));
    ASSERT_NE(fair, nullptr);
    const ui::View* shown = fair->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    const std::string title = stored("SELECT title FROM jobfair WHERE id = " + std::to_string(fair->rid()));
    ASSERT_FALSE(title.empty());
    EXPECT_TRUE(shows(title, shown));
}

TEST_F(PagesOutageTest, ACompanyProfileThatDidNotComeIsNoEmptyProfileAndATapLoadsItOnceTheServiceIsBack) {
    auto list = open(ui::make<CompanyListViewController>());
    ASSERT_EQ(alertMessage(), "");
    auto* page = dynamic_cast<JobDetailViewController*>(
        openFirstRowInOutage(*testsupport::findIn<CompanyListView>(list->view().get())->tableView()));
    ASSERT_NE(page, nullptr);
    const ui::View* shown = page->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);
    for (const char* row : {"规模：", "联系人：", "公司简介"}) EXPECT_FALSE(shows(row, shown)) << row;

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    const std::string name =
        stored("SELECT companyname FROM company WHERE id = " + std::to_string(page->companyId()));
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(shows(name, shown));
    EXPECT_TRUE(shows("规模：", shown));
}

}  // namespace
