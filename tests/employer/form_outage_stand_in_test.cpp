// The seeded company's forms that load what the service holds (its profile, a published job), opened
// as the centre and the job list open them while the stand-in service is stopped: neither shows empty
// rows or takes a save that would go over the stored data; each says that the load failed, and once
// the service is back a tap on that notice brings the stored data, which saves back unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyCentreViews.h"
#include "employer/EditCompanyViewController.h"
#include "employer/EditJobViewController.h"
#include "employer/ManageTableViewCell.h"
#include "employer/ManageViewController.h"
#include "frame/LoadFailedNotice.h"
#include "net/ITF_Company.h"
#include "service/Service.h"
#include "support/CentreFixture.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

class CompanyFormOutageTest : public CentreFixture {
  protected:
    void SetUp() override {
        CentreFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
        auto member = ITF_Company().loginByUsername("demo_company", "demo123", std::nullopt, std::nullopt);
        ASSERT_TRUE(member);
        ASSERT_TRUE(member->profile);
        InitData::setUser(*member);
    }
    void TearDown() override {
        CentreFixture::TearDown();
        standIn.reset();
    }
    void dismissAlerts() {
        for (int i = 0; i < 5 && !alertMessage().empty(); ++i) answerAlert("确定");
    }
    // Whether the form shows the stored value: as a label's or a text view's text, or typed in a field
    // (where a long one ends in "…" at rest).
    bool showsValue(const std::string& value, const ui::View* root) const {
        if (shows(value, root)) return true;
        for (auto* f : testsupport::findAllIn<ui::TextField>(root)) {
            if (f->text() == value) return true;
        }
        return false;
    }
    std::string stored(const std::string& sql) const {
        const auto values = standIn->column(sql);
        return values.empty() ? std::string() : values[0];
    }
    // The form of the first job of the job list: its row tapped, then "编辑" among its actions.
    bool openFirstJob(ManageViewController& list) {
        auto* table = testsupport::findIn<ui::TableView>(list.view().get());
        if (!table || !tap(table->cellForRow(ui::IndexPath{0, 0}).get())) return false;
        advance(0.5);
        auto* actions = dynamic_cast<ManageTableViewCell*>(table->cellForRow(ui::IndexPath{0, 1}).get());
        return actions && tap(actions->actionButton(ManageViewController::Edit));
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(CompanyFormOutageTest, AFormOpenedInAnOutageTakesNoSaveAndLoadsTheStoredDataOnceTheServiceIsBack) {
    const T_User member = *InitData::getUser();
    const auto jobs = ITF_Company().jobListByUser(member, 0, ManageViewController::kPageSize);
    ASSERT_TRUE(jobs && !jobs->empty());
    const std::string firstJob = std::to_string(jobs->front().ID);
    struct Case {
        const char* name;
        bool jobList;     // opened from the job list, else from the centre's edit button
        std::string sql;  // a value the form shows, as the service stores it
    };
    const std::vector<Case> cases = {
        {"company profile", false, "SELECT address FROM company WHERE uid = " + std::to_string(member.ID)},
        {"job editing", true, "SELECT jobs_name FROM job WHERE id = " + firstJob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = stored(c.sql);
        ASSERT_FALSE(before.empty());

        // The opener, loaded while the service answers.
        newStack();
        auto centre = open(ui::make<CompanyCenterViewController>());
        ASSERT_EQ(alertMessage(), "");
        ui::ViewController* opener = centre.get();
        if (c.jobList) {
            ASSERT_TRUE(tap(centreviews::menuButton(*centre, CompanyCenterViewController::ManageMenu)));
            advance(0.5);
            opener = top();
            ASSERT_NE(dynamic_cast<ManageViewController*>(opener), nullptr);
        }

        // The service stops; the form opened now gets nothing back.
        standIn->stop();
        if (c.jobList) {
            ASSERT_TRUE(openFirstJob(*dynamic_cast<ManageViewController*>(opener)));
        } else {
            ASSERT_TRUE(tap(centreviews::editButton(*centre)));
        }
        advance(0.5);
        dismissAlerts();
        ui::ViewController* form = top();
        ASSERT_NE(form, opener);
        const ui::View* shown = form->view().get();
        EXPECT_TRUE(shows(frame::kLoadFailedText, shown));
        EXPECT_EQ(testsupport::findIn<ui::TextField>(shown), nullptr);  // no empty rows to fill in

        // Back, before the form loaded again: "保存" still sends nothing over the stored data.
        standIn->restart();
        ASSERT_TRUE(tapRightButton());
        EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
        dismissAlerts();
        EXPECT_EQ(top(), form);
        EXPECT_EQ(stored(c.sql), before);

        // A tap on the notice loads the stored data into the form; saved as it came, it closes.
        if (!tap(frame::kLoadFailedText)) {
            ADD_FAILURE() << "no failed notice to tap";
            continue;
        }
        EXPECT_EQ(alertMessage(), "");
        EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
        EXPECT_TRUE(showsValue(before, shown)) << dump(shown);
        ASSERT_TRUE(tapRightButton());
        advance(0.5);
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(top(), opener);
        EXPECT_EQ(stored(c.sql), before);
    }
}

}  // namespace
}  // namespace centretest
