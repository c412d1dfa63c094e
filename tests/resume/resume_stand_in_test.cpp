// A person without a resume creates one through both steps against the stand-in service, finds its
// card in the list and refreshes it; the residence picker opened while the service is stopped says
// that the load failed, and loads once it is back.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include "frame/ChoiceIndustryViewController.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableMenuViewController.h"
#include "frame/MutableSubsiteViewController.h"
#include "net/ITF_Apply.h"
#include "net/T_Interface.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeCenterViewController.h"
#include "resume/ResumeScreens.h"
#include "service/Service.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Fixture for a newly registered person. No user is set in SetUp: each test registers its own
// account, and so starts without a resume.
class ResumeStandInTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    void TearDown() override {
        // As the base is torn down first, the service object outlives the screens' cleanup.
        ResumeScreenTest::TearDown();
        standIn.reset();
    }
    // The field is found by its placeholder, and the tap gives it the focus that type() relies on.
    void typeInto(const std::string& placeholder, const std::string& text) {
        ui::TextField* f = field(placeholder);
        ASSERT_NE(f, nullptr);
        tap(f);
        type(text);
        pressReturn();
    }
    // Takes the first option of the single-choice list the row opens.
    void pickFirst(ui::View* row) {
        ASSERT_TRUE(tap(row));
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        // No option is tapped: the bar button alone confirms, so the list must come up with its
        // first option already chosen. An empty list is ruled out first, as there would be nothing
        // to take.
        ASSERT_FALSE(testsupport::choiceOptionsIn(list->view().get()).empty());
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
    }

    std::unique_ptr<testsupport::StandIn> standIn;
};

// Follows one resume from an empty list through both steps and back to the list. The steps build
// on each other: the second opens only when the first is accepted, and the card can be compared
// only once saving has set the current resume id.
TEST_F(ResumeStandInTest, APersonCreatesAResumeFindsItsCardAndRefreshesIt) {
    auto person =
        ITF_Apply().emailRegisterByType(2, "lifang07", "lifang07@example.cn", "secret123", "secret123");
    ASSERT_TRUE(person.has_value()) << alertMessage();
    // Service calls identify the person by name and password, so the password is put on the record
    // before it becomes the current user.
    person->userpwd = "secret123";
    InitData::setUser(person);

    auto list = open(ui::make<ResumeCenterViewController>());
    EXPECT_TRUE(resumeCards(*list).empty());
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    auto* stepOne = dynamic_cast<CreateResumeViewController*>(top());
    ASSERT_NE(stepOne, nullptr);

    typeInto("请输入姓名", "李芳");
    ASSERT_TRUE(tap(text("女", stepOne->view().get())));
    ASSERT_TRUE(tap("请选择出生日期"));
    ASSERT_NE(datePickerShown(), nullptr);
    chooseDate(*datePickerShown(), {1992, 3, 14});
    tapBesideDatePicker();
    pickFirst(personalRow(*stepOne, 3));
    ASSERT_TRUE(tap("请选择现居住地"));
    ASSERT_NE(dynamic_cast<MutableMenuViewController*>(top()), nullptr);
    // The place is passed to the form's callback directly, and the menu is then closed by hand,
    // since nothing was tapped in it.
    stepOne->MutableMenuSelectedThis(1, "市区");
    stack_->dismissViewController();
    advance(0.5);
    pickFirst(personalRow(*stepOne, 5));
    pickFirst(personalRow(*stepOne, 6));
    typeInto("请输入联系电话", "13912345678");
    typeInto("请输入联系邮箱", "lifang07@example.cn");
    ASSERT_TRUE(tap(text("下一步", stepOne->view().get())));
    // Checked before the cast below, so that a refused field shows its message instead of a bare
    // null pointer.
    ASSERT_EQ(alertMessage(), "");

    auto* stepTwo = dynamic_cast<CreateResume2ViewController*>(top());
    ASSERT_NE(stepTwo, nullptr);
    pickFirst(intentionValue(*stepTwo, 0));
    pickFirst(intentionValue(*stepTwo, 1));
    ASSERT_TRUE(tap(intentionValue(*stepTwo, 2)));
    auto* sites = dynamic_cast<MutableSubsiteViewController*>(top());
    ASSERT_NE(sites, nullptr);
    const std::optional<T_Subsite> shown = testsupport::firstSiteIn(sites->view().get());
    ASSERT_TRUE(shown.has_value());
    // Refers into the optional above, which lives until the test ends; the assertion before it
    // makes the dereference valid.
    const T_Subsite& site = *shown;
    InitData::setSubsite(site);  // the branch site the application shows, chosen at start-up
    stepTwo->subsiteSelectedThisIdString(std::to_string(site.s_id), site.s_sitename);
    stack_->dismissViewController();
    advance(0.5);
    // Both rows open the same kind of chooser and differ only in the path and name handed over:
    // "1" with "计算机" for row 3, "1.2.3" with "程序员" for row 4.
    for (int row : {3, 4}) {
        ASSERT_TRUE(tap(intentionValue(*stepTwo, row)));
        auto* choice = dynamic_cast<ChoiceIndustryViewController*>(top());
        ASSERT_NE(choice, nullptr);
        const std::string name = row == 3 ? "计算机" : "程序员";
        choice->MutableMenuSelectedId(0, row == 3 ? "1" : "1.2.3", name, name);
        ASSERT_TRUE(tap("确定"));  // the chooser's bar button
        advance(0.5);
    }
    pickFirst(intentionValue(*stepTwo, 5));
    ASSERT_TRUE(tap(text("保存并继续完善", stepTwo->view().get())));
    ASSERT_EQ(alertMessage(), "");
    // Saving leads on to the overview screen, recognised here by its registered class name and not
    // by a cast.
    ASSERT_TRUE(ui::ClassRegistry::isKindOf(*top(), "ChangeResumeViewController"));
    EXPECT_GT(InitData::getPid(), 0);
    EXPECT_TRUE(profile());

    // Back to the list: it loads again and shows the new resume.
    stack_->returnButtonClicked();
    advance(0.5);
    // One step back from the overview reaches the list itself, not the two creation steps.
    ASSERT_EQ(top(), list.get());
    // A single resume yields three card views, where an empty list yields none. The middle one,
    // index 1, is the card read and tapped from here on.
    ASSERT_EQ(resumeCards(*list).size(), 3u);
    // The one card is the current resume.
    const auto current =
        T_Interface().personalResumeEditResumeByUsername("lifang07", "secret123", InitData::getPid());
    ASSERT_TRUE(current.has_value());
    EXPECT_EQ(resumeCards(*list)[1]->titleLabel()->text(), current->title);
    // Copied as text, because the label is due to change when the list loads again.
    const std::string before = resumeCards(*list)[1]->updateLabel()->text();

    // Two days later the refresh goes through, and the next load shows the service's new date.
    standIn->clock += 2 * 86400;
    ASSERT_TRUE(tap(tagged(ResumeCenterView::kActionTagBase + 2, resumeCards(*list)[1])));
    EXPECT_EQ(alertMessage(), "");
    // Just over two seconds of simulated time, after which the refresh box must have gone by
    // itself.
    advance(2.1);
    EXPECT_EQ(refreshBox(*list), nullptr);
    // Called directly to make the list load again without leaving the screen. The cards are then
    // fetched anew, not reused from before.
    list->viewCanBeSee();
    settle();
    ASSERT_EQ(resumeCards(*list).size(), 3u);
    EXPECT_NE(resumeCards(*list)[1]->updateLabel()->text(), before);
}

TEST_F(ResumeStandInTest, TheResidencePickerOpenedInAnOutageSaysSoAndATapLoadsItOnceTheServiceIsBack) {
    auto person =
        ITF_Apply().emailRegisterByType(2, "lifang08", "lifang08@example.cn", "secret123", "secret123");
    ASSERT_TRUE(person.has_value()) << alertMessage();
    person->userpwd = "secret123";
    InitData::setUser(person);
    // Opened while the service still runs and without an alert, so the failure seen later can only
    // come from the picker's own load.
    auto step = open(ui::make<CreateResumeViewController>());
    ASSERT_EQ(alertMessage(), "");

    standIn->stop();
    ASSERT_TRUE(tap("请选择现居住地"));
    // An alert may or may not appear; if one does, it is closed so that the picker beneath can be
    // reached.
    if (alert()) answerAlert("确定");
    auto* picker = dynamic_cast<MutableMenuViewController*>(top());
    ASSERT_NE(picker, nullptr);
    ui::TableView* table = testsupport::tableIn(picker->view().get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(testsupport::shownRowCount(*table), 0);
    // An empty table alone could pass for a place without districts; the notice is what tells the
    // person that the load failed.
    EXPECT_TRUE(shows(frame::kLoadFailedText, picker->view().get())) << dump(picker->view().get());

    standIn->restart();
    // The notice itself is the retry button. The picker stays open, and the same table is expected
    // to fill.
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, picker->view().get()));
    const auto cities =
        standIn->column("SELECT COUNT(*) FROM category WHERE categorytype = 'district' AND parentid = 0");
    ASSERT_EQ(cities.size(), 1u);
    // The query's column comes back as text, so the row count is turned into text for the
    // comparison.
    EXPECT_EQ(std::to_string(testsupport::shownRowCount(*table)), cities[0]);
}

}  // namespace
}  // namespace resumetest
