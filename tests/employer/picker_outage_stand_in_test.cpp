// The seeded company's forms on the stand-in service stopped and started again under them: a
// single-choice row tapped while the service is down opens no empty list and leaves the form as it
// was, the failure told once each tap; once the service is back the same tap offers the service's own
// table.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "employer/EditCompanyViewController.h"
#include "employer/PublishViewController.h"
#include "employer/SearchResumeViewController.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "net/ITF_Company.h"
#include "service/Service.h"
#include "state/NetAlerts.h"
#include "support/CentreFixture.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

class CompanyPickerOutageTest : public CentreFixture {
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
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }
    // The value label of the resume search's filter row k (tagged k + 1): the second label in it.
    static ui::Label* filterValue(ui::ViewController& form, int k) {
        for (const auto& row : form.view()->subviews()) {
            if (row->tag() != k + 1) continue;
            int labels = 0;
            for (const auto& v : row->subviews())
                if (auto* label = dynamic_cast<ui::Label*>(v.get()); label && ++labels == 2) return label;
        }
        return nullptr;
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(CompanyPickerOutageTest,
       ASingleChoiceRowTappedInAnOutageOpensNothingAndOffersTheTableOnceTheServiceIsBack) {
    const std::string noReply = NetAlerts::failureMessage(NetAlerts::Failure::NoReply);
    const auto byTitle = [](const char* title) {
        return [title](ui::ViewController& form) {
            return dynamic_cast<ui::Label*>(testsupport::findRowValueIn(title, form.view().get()));
        };
    };
    struct Case {
        const char* name;
        std::function<ui::ViewControllerPtr()> make;
        std::function<ui::Label*(ui::ViewController&)> row;  // the value that opens the choice
        const char* table;                                   // the code table it offers
    };
    const std::vector<Case> cases = {
        {"company profile", [] { return ui::make<EditCompanyViewController>(); }, byTitle("企业性质"),
         "QS_company_type"},
        {"job publishing",
         [] {
             auto form = ui::make<PublishViewController>();
             form->setMode(1);
             return form;
         },
         byTitle("学历要求"), "QS_education"},
        {"resume search", [] { return ui::make<SearchResumeViewController>(); },
         [](ui::ViewController& form) { return filterValue(form, 2); }, "QS_experience"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> names =
            standIn->column(std::string("SELECT categoryname FROM category WHERE categorytype = '") +
                            c.table + "' AND parentid = 0 ORDER BY ord, id");
        ASSERT_FALSE(names.empty());
        newStack();
        stack->setTabBarHidden(true);  // as the screens that open these forms do
        ui::ViewControllerPtr form = open(c.make());
        ASSERT_EQ(alertMessage(), "");
        ui::Label* value = c.row(*form);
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

}  // namespace
}  // namespace centretest
