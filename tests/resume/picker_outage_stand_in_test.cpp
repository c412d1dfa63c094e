// The seeded person's resume forms on the stand-in service stopped and started again under them: a
// single-choice row tapped while the service is down opens no empty list and leaves the form as it
// was, the failure told once each tap; the tree pickers' levels below a city or a branch site that do
// not come are no choice of it. Once the service is back the same taps offer the service's own tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/EducationViewController.h"
#include "resume/InfoViewController.h"
#include "resume/IntentionCenterViewController.h"
#include "resume/PublicResumeViewController.h"
#include "service/Service.h"
#include "state/NetAlerts.h"
#include "support/CentreFixture.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

class PickerOutageTest : public centretest::CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        InitData::setUser(T_User{.ID = 1, .username = "demo_person", .userpwd = "demo123", .utype = 2});
        InitData::setPid(1);
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }
    // The names of a code table's top level, in the service's order.
    std::vector<std::string> tableNames(const std::string& table) const {
        return standIn->column("SELECT categoryname FROM category WHERE categorytype = '" + table +
                               "' AND parentid = 0 ORDER BY ord, id");
    }
    // A tree picker's rows as they show: "title:level".
    std::vector<std::string> treeRows(const ui::View* picker) {
        std::vector<std::string> out;
        ui::TableView* table = testsupport::tableIn(picker);
        if (!table) return out;
        for (int row = 0; row < testsupport::shownRowCount(*table); ++row) {
            const ui::TableViewCell* cell = rowCell(*table, row);
            out.push_back(testsupport::treeRowTitle(cell) + ":" +
                          std::to_string(testsupport::treeRowLevel(cell)));
        }
        return out;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(PickerOutageTest, ASingleChoiceRowTappedInAnOutageOpensNothingAndOffersTheTableOnceTheServiceIsBack) {
    const std::string noReply = NetAlerts::failureMessage(NetAlerts::Failure::NoReply);
    struct Case {
        const char* name;
        std::function<ui::ViewControllerPtr()> make;
        const char* row;    // the title of the row whose value opens the choice
        const char* table;  // the code table it offers
    };
    const std::vector<Case> cases = {
        {"resume creation", [] { return ui::make<CreateResumeViewController>(); }, "工作年限",
         "QS_experience"},
        {"resume creation, second step", [] { return ui::make<CreateResume2ViewController>(); }, "求职状态",
         "QS_current"},
        {"basic information",
         [] {
             auto form = ui::make<InfoViewController>();
             form->setPid(1);
             return form;
         },
         "最高学历", "QS_education"},
        {"job intention",
         [] {
             auto form = ui::make<IntentionCenterViewController>();
             form->setPid(1);
             return form;
         },
         "期望薪水", "QS_wage"},
        {"an education entry", [] { return ui::make<EducationViewController>(); }, "学    历",
         "QS_education"},
        {"a micro resume", [] { return ui::make<PublicResumeViewController>(); }, "工作经验",
         "QS_experience"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> names = tableNames(c.table);
        ASSERT_FALSE(names.empty());
        newStack();
        ui::ViewControllerPtr form = open(c.make());
        ASSERT_EQ(alertMessage(), "");
        auto* value = dynamic_cast<ui::Label*>(testsupport::findRowValueIn(c.row, form->view().get()));
        ASSERT_NE(value, nullptr) << dump(form->view().get());
        const std::string before = value->text();
        // What the person typed before the service went stays through the outage.
        ui::TextField* typed = testsupport::findIn<ui::TextField>(form->view().get());
        const std::string typing = typed ? typed->text() + "甲" : std::string();
        if (typed) typed->setText(typing);

        standIn->stop();
        advance(11);  // the network alert of the case before is more than 10 s old: this one shows
        for (const std::string& told : {noReply, std::string(frame::kLoadFirstText)}) {
            // A tap: no empty list opens and the form stays as it was, the failure told once (by the
            // network alert, and at once after it, when that alert waits its 10 s, by the form).
            ASSERT_TRUE(tap(value));
            EXPECT_EQ(top(), form.get());
            EXPECT_EQ(alerts(), std::vector<std::string>{told});
            EXPECT_EQ(value->text(), before);
            if (typed) EXPECT_EQ(typed->text(), typing);
        }

        // Back: the same tap offers the service's table, and its first entry is taken.
        standIn->restart();
        ASSERT_TRUE(tap(value));
        EXPECT_EQ(alertMessage(), "");
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(testsupport::choiceOptionsIn(list->view().get()), names);
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        EXPECT_EQ(top(), form.get());
        EXPECT_EQ(value->text(), names[0]);
        closeStack();
    }
}

TEST_F(PickerOutageTest, ALevelBelowACityOrABranchSiteThatDidNotComeIsNoChoiceOfIt) {
    // The residence (the code table "district") and the intended area (the branch sites).
    struct Case {
        const char* name;
        std::function<ui::ViewControllerPtr()> make;
        const char* row;
        std::string sql;  // the names of the top level's first node's children, in the service's order
    };
    const std::string firstCity =
        "(SELECT id FROM category WHERE categorytype = 'district' AND parentid = 0 ORDER BY ord, id LIMIT 1)";
    const std::string firstSite = "(SELECT s_id FROM subsite ORDER BY ord, s_id LIMIT 1)";
    const std::vector<Case> cases = {
        {"residence", [] { return ui::make<CreateResumeViewController>(); }, "现居住地",
         "SELECT categoryname FROM category WHERE categorytype = 'district' AND parentid = " + firstCity +
             " ORDER BY ord, id"},
        {"intended area", [] { return ui::make<CreateResume2ViewController>(); }, "地    区",
         "SELECT categoryname FROM district WHERE subsite_id = " + firstSite + " ORDER BY ord, id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> below = standIn->column(c.sql);
        ASSERT_FALSE(below.empty());
        newStack();
        ui::ViewControllerPtr form = open(c.make());
        auto* value = dynamic_cast<ui::Label*>(testsupport::findRowValueIn(c.row, form->view().get()));
        ASSERT_NE(value, nullptr) << dump(form->view().get());
        const std::string before = value->text();
        ASSERT_TRUE(tap(value));
        ui::ViewController* picker = top();
        ASSERT_NE(picker, form.get());
        const std::vector<std::string> rows = treeRows(picker->view().get());
        ASSERT_FALSE(rows.empty());

        standIn->stop();
        advance(11);  // the network alert of the case before is more than 10 s old: this one shows
        ui::TableView* table = testsupport::tableIn(picker->view().get());
        ASSERT_TRUE(tap(rowCell(*table, 0)));
        // The first node is no choice for children that did not come: the rows stay, nothing is
        // chosen, and "确定" brings nothing back to the form.
        EXPECT_EQ(alerts(), std::vector<std::string>{NetAlerts::failureMessage(NetAlerts::Failure::NoReply)});
        EXPECT_EQ(top(), picker);
        EXPECT_EQ(treeRows(picker->view().get()), rows);

        // Back: the same tap opens the node onto the service's own level below it.
        standIn->restart();
        ASSERT_TRUE(tap(rowCell(*table, 0)));
        EXPECT_EQ(alertMessage(), "");
        const std::vector<std::string> opened = treeRows(picker->view().get());
        ASSERT_EQ(opened.size(), rows.size() + below.size());
        for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(opened[1 + i], below[i] + ":1");
        ASSERT_TRUE(tapRightButton());  // nothing chosen yet
        advance(0.5);
        EXPECT_EQ(top(), form.get());
        EXPECT_EQ(value->text(), before);
        closeStack();
    }
}

}  // namespace
}  // namespace resumetest
