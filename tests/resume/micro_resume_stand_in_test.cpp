// Micro resumes against the stand-in service: publish one from the micro-circle, find it in the list,
// open it, edit it with a wrong and then the right management password and 15 more days; one opened
// while the service is stopped says that the load failed, and loads once it is back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browse/DistrictCenterViewController.h"
#include "frame/LoadFailedNotice.h"
#include "net/ITF_Other.h"
#include "resume/EditResumeViewController.h"
#include "resume/MicroResumeFixture.h"
#include "resume/MicroResumeViewController.h"
#include "resume/PublicResumeViewController.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "ui/TableView.h"

namespace resumetest {
namespace {

class MicroResumeStandInTest : public MicroResumeTest {
  protected:
    void SetUp() override {
        MicroResumeTest::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    void TearDown() override {
        MicroResumeTest::TearDown();
        standIn.reset();
    }
    // Takes the option at `index` (from the end when negative) of the list the row opens.
    void pickOption(const std::string& title, int index) {
        ASSERT_TRUE(tap(rowTitled(title)));
        auto* list = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(list, nullptr);
        const auto options = testsupport::choiceOptionsIn(list->view().get());
        ASSERT_FALSE(options.empty());
        const size_t at = index < 0 ? options.size() - size_t(-index) : size_t(index);
        ASSERT_TRUE(tap(text(options.at(at), list->view().get())));
        ASSERT_TRUE(tap(testsupport::barButtonIn("确定")));
        advance(0.5);
    }
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(MicroResumeStandInTest, AResumeIsPublishedFoundOpenedAndExtendedWithItsPassword) {
    auto centre = open(ui::make<DistrictCenterViewController>());
    ASSERT_EQ(alertMessage(), "");
    ASSERT_TRUE(tap("微简历"));
    ASSERT_EQ(alertMessage(), "");
    ASSERT_TRUE(tap("发布微简历"));
    ASSERT_NE(dynamic_cast<PublicResumeViewController*>(top()), nullptr);

    fill("请输入姓名", "赵叉车");
    chooseSex(true);
    pickBirth({1995, 3, 14});
    pickOption("工作经验", 0);
    fill("请输入意向职位", "夜班叉车司机");
    // A branch site from the service's own list.
    ASSERT_TRUE(tap(rowTitled("意向地区")));
    auto* sites = dynamic_cast<MutableSubsiteViewController*>(top());
    ASSERT_NE(sites, nullptr);
    const std::optional<T_Subsite> shown = testsupport::firstSiteIn(sites->view().get());
    ASSERT_TRUE(shown.has_value());
    const T_Subsite& site = *shown;
    sites->delegate()->subsiteSelectedThisIdString(std::to_string(site.s_id), site.s_sitename);
    stack_->dismissViewController();
    advance(0.5);
    pickOption("有效期", 0);
    describe("持证上岗，能上夜班");
    fill("请输入联系电话", "13912345678");
    fill("请输入管理密码", "ab&cd");
    tapSave();
    advance(0.5);
    ASSERT_EQ(alertMessage(), "");
    ASSERT_EQ(top(), centre.get());

    // Found in the micro resumes of the list by its name.
    ASSERT_TRUE(tap(field("请输入关键字...")));
    type("赵叉车");
    ASSERT_TRUE(tap("搜索"));
    ASSERT_EQ(alertMessage(), "");
    auto& list = *testsupport::findIn<ui::TableView>(centre->view().get());
    ASSERT_EQ(list.numberOfRows(0), 1);
    // The row shows the resume as the service lists it.
    const auto found =
        ITF_Other().SimpleResumeByStart(0, DistrictCenterViewController::kPageSize, "赵叉车", 0);
    ASSERT_TRUE(found && found->size() == 1u);
    const T_Simple listed = found->front();
    EXPECT_EQ(listed.category, "夜班叉车司机");
    EXPECT_TRUE(
        testsupport::ScreenFixture::shows(listed.category, list.cellForRow(ui::IndexPath{0, 0}).get()));
    const std::string title = listed.uname + " (" + listed.sex_cn + " " + std::to_string(listed.age) + "岁 " +
                              listed.experience_cn + ")";
    ASSERT_TRUE(tap(text(title, list.cellForRow(ui::IndexPath{0, 0}).get())->superview()));
    auto* page = dynamic_cast<MicroResumeViewController*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->mid(), listed.ID);
    ASSERT_EQ(alertMessage(), "");
    EXPECT_TRUE(testsupport::ScreenFixture::shows("赵叉车", page->view().get()));
    EXPECT_TRUE(testsupport::ScreenFixture::shows("持证上岗，能上夜班", page->view().get()));
    EXPECT_TRUE(testsupport::ScreenFixture::shows("13912345678", page->view().get()));
    const auto before = ITF_Other().simpleResumeShowByID(listed.ID);
    ASSERT_TRUE(before.has_value());
    const auto deadline = InitData::dateFromUserDateString(before->addtime);
    ASSERT_TRUE(deadline.has_value()) << before->addtime;

    // Edited: the form opens on the notice; a wrong password is refused and the form stays.
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    auto* edit = dynamic_cast<EditResumeViewController*>(top());
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(alertMessage(), "");
    EXPECT_EQ(row(0), "赵叉车");
    EXPECT_EQ(row(6), before->addtime);
    tapSave();
    EXPECT_EQ(alerts(), std::vector<std::string>{"请选择出生日期"});  // the age the service answers
    pickBirth({1995, 3, 14});
    fill("0", "15");
    fill("请输入管理密码", "wrong1");
    tapSave();
    advance(0.5);
    EXPECT_EQ(alerts(), std::vector<std::string>{"管理密码错误"});
    ASSERT_EQ(top(), edit);
    EXPECT_EQ(row(7), "15");

    // The right one: saved, back on the page, the deadline 15 days later.
    fill("请输入管理密码", "ab&cd");
    tapSave();
    advance(0.5);
    ASSERT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_EQ(top(), page);
    const auto after = ITF_Other().simpleResumeShowByID(listed.ID);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->addtime, InitData::stringFromUserDate(*deadline + 15 * 86400 + 43200));
    EXPECT_EQ(after->fullname, "赵叉车");
    EXPECT_EQ(after->specialty, "持证上岗，能上夜班");
    EXPECT_EQ(after->district_cn, site.s_sitename);
}

TEST_F(MicroResumeStandInTest, AResumeOpenedInAnOutageSaysSoAndATapLoadsItOnceTheServiceIsBack) {
    auto centre = open(ui::make<DistrictCenterViewController>());
    ASSERT_TRUE(tap("微简历"));
    ASSERT_EQ(alertMessage(), "");
    ui::TableView* list = testsupport::findIn<ui::TableView>(centre->view().get());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->numberOfRows(0), 0);
    ui::TableViewCell* row = rowCell(*list, 0);
    standIn->stop();
    ASSERT_TRUE(tap(row));
    if (alert()) answerAlert("确定");
    auto* page = dynamic_cast<MicroResumeViewController*>(top());
    ASSERT_NE(page, nullptr);
    const ui::View* shown = page->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    const auto name =
        standIn->column("SELECT uname FROM simple_resume WHERE id = " + std::to_string(page->mid()));
    ASSERT_EQ(name.size(), 1u);
    EXPECT_TRUE(shows(name[0], shown)) << dump(shown);
}

}  // namespace
}  // namespace resumetest
