// The browsing screens' choices on the stand-in service stopped and started again under them: a
// filter menu, the news categories and a micro job post's validity tapped while the service is down
// open nothing empty and leave the screen as it was, the failure told once each tap; the company
// search's natures and sizes say that the load failed instead of standing empty. Once the service is
// back the same taps offer the service's own tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "FilterBarViews.h"
#include "browse/FindResumeViewController.h"
#include "browse/NewsViewController.h"
#include "browse/PublicJobViewController.h"
#include "browse/SearchCompanyViewController.h"
#include "browse/SideMenu.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableSubsiteViewController.h"
#include "state/NetAlerts.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace browsetest {
namespace {

class PickerOutageTest : public BrowseFixture {
  protected:
    void SetUp() override {
        BrowseFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    void TearDown() override {
        BrowseFixture::TearDown();
        standIn.reset();
    }
    // The names of one level of a code table, in the service's order.
    std::vector<std::string> tableNames(const std::string& table, int parent = 0) const {
        return standIn->column("SELECT categoryname FROM category WHERE categorytype = '" + table +
                               "' AND parentid = " + std::to_string(parent) + " ORDER BY ord, id");
    }
    // Stops the service with the network alert of any earlier failure more than 10 s old: the next
    // failure's shows.
    void stopService() {
        standIn->stop();
        advance(11);
    }
    const std::string noReply = NetAlerts::failureMessage(NetAlerts::Failure::NoReply);
    // The one alert after a tap in an outage: the network alert, and at once after it (while that
    // alert waits its 10 s) the screen's own.
    std::vector<std::string> toldOnce(int tap) const {
        return {tap == 0 ? noReply : std::string(frame::kLoadFirstText)};
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(PickerOutageTest,
       AFilterMenuOrTheNewsCategoriesTappedInAnOutageOpenNothingAndOpenOnceTheServiceIsBack) {
    {
        SCOPED_TRACE("the jobs tab's wage menu");
        const std::vector<std::string> names = tableNames("QS_wage");
        ASSERT_FALSE(names.empty());
        auto list = open(ui::make<FindResumeViewController>());
        alerts();
        ui::Button* wage = filterbar::menuButton(*list, 0);
        ASSERT_NE(wage, nullptr);
        stopService();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(tap(wage));
            EXPECT_EQ(alerts(), toldOnce(i));
            EXPECT_EQ(filterbar::openMenu(*list), nullptr);
            EXPECT_FALSE(wage->isSelected());
            EXPECT_EQ(wage->currentTitle(), "薪资待遇");
        }
        standIn->restart();
        ASSERT_TRUE(tap(wage));
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(filterbar::openMenu(*list), nullptr);
        for (const std::string& name : names) EXPECT_TRUE(shows(name, filterbar::openMenu(*list))) << name;
    }
    {
        SCOPED_TRACE("the news categories");
        const std::vector<std::string> names = tableNames("news", 1);
        ASSERT_FALSE(names.empty());
        auto news = open(ui::make<NewsViewController>());
        alerts();
        ui::Button* button = rightButtons().at(0).get();
        stopService();
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(tap(button));
            EXPECT_EQ(alerts(), toldOnce(i));
            EXPECT_EQ(testsupport::findTagIn(SideMenu::kTag, news->view().get()), nullptr);
            EXPECT_FALSE(shows("新闻分类", news->view().get()));
        }
        standIn->restart();
        ASSERT_TRUE(tap(button));
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(testsupport::findTagIn(SideMenu::kTag, news->view().get()), nullptr);
        for (const std::string& name : names) EXPECT_TRUE(shows(name, news->view().get())) << name;
    }
}

TEST_F(PickerOutageTest,
       AMicroPostsValidityTappedInAnOutageOpensNothingAndOffersTheTableOnceTheServiceIsBack) {
    const std::vector<std::string> names = standIn->column(
        "SELECT validity FROM category WHERE categorytype = 'simple' AND parentid = 0 ORDER BY ord, id");
    ASSERT_FALSE(names.empty());
    auto form = open(ui::make<PublicJobViewController>());
    alerts();
    auto* value = dynamic_cast<ui::Label*>(testsupport::findRowValueIn("有效期", form->view().get()));
    ASSERT_NE(value, nullptr) << dump(form->view().get());
    const std::string before = value->text();
    ui::TextField* company = field("请输入企业名称");
    ASSERT_NE(company, nullptr);
    company->setText("泉城物流");

    stopService();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tap(value));
        EXPECT_EQ(top(), form.get());
        EXPECT_EQ(alerts(), toldOnce(i));
        EXPECT_EQ(value->text(), before);
        EXPECT_EQ(company->text(), "泉城物流");
    }
    standIn->restart();
    ASSERT_TRUE(tap(value));
    EXPECT_EQ(alertMessage(), "");
    auto* list = dynamic_cast<EduViewController*>(top());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(testsupport::choiceOptionsIn(list->view().get()), names);
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    advance(0.5);
    EXPECT_EQ(top(), form.get());
    EXPECT_EQ(value->text(), names[0]);
}

TEST_F(PickerOutageTest, TheCompanySearchsNaturesAndSizesOpenedInAnOutageSaySoAndLoadOnceTheServiceIsBack) {
    struct Case {
        const char* row;
        const char* table;
    };
    for (const Case& c : {Case{"公司性质", "QS_company_type"}, Case{"公司规模", "QS_scale"}}) {
        SCOPED_TRACE(c.row);
        const std::vector<std::string> names = tableNames(c.table);
        ASSERT_FALSE(names.empty());
        auto form = open(ui::make<SearchCompanyViewController>());
        alerts();
        stopService();
        ASSERT_TRUE(tap(text(c.row, form->view().get())));
        alerts();
        auto* picker = dynamic_cast<MutableSubsiteViewController*>(top());
        ASSERT_NE(picker, nullptr);
        ui::TableView* table = testsupport::tableIn(picker->view().get());
        ASSERT_NE(table, nullptr);
        // No empty list to choose from: the notice says that the load failed.
        EXPECT_EQ(testsupport::shownRowCount(*table), 0);
        EXPECT_TRUE(shows(frame::kLoadFailedText, picker->view().get())) << dump(picker->view().get());

        standIn->restart();
        ASSERT_TRUE(tap(frame::kLoadFailedText));
        EXPECT_EQ(alertMessage(), "");
        EXPECT_FALSE(shows(frame::kLoadFailedText, picker->view().get()));
        const int count = testsupport::shownRowCount(*table);
        std::vector<std::string> shown;
        shown.reserve(size_t(count));
        for (int row = 0; row < count; ++row)
            shown.push_back(testsupport::treeRowTitle(rowCell(*table, row)));
        EXPECT_EQ(shown, names);
    }
}

}  // namespace
}  // namespace browsetest
