// Micro job posts against the stand-in service: publish one, find it by keyword, edit it with a
// wrong and then the right management password; a post and its form opened while the service is
// stopped say that the load failed, and load once it is back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BrowseFixture.h"
#include "browse/DistrictCenterViewController.h"
#include "browse/MicroZhaoPinViewController.h"
#include "browse/PublicJobViewController.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableSubsiteViewController.h"
#include "net/ITF_Other.h"
#include "support/ScreenReading.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace browsetest {
namespace {

class MicroStandInTest : public BrowseFixture {
  protected:
    void SetUp() override {
        BrowseFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(data.path() / "stand-in");
    }
    // The reverse of SetUp: the service outlives the base fixture's teardown and is released last.
    void TearDown() override {
        BrowseFixture::TearDown();
        standIn.reset();
    }
    // Clears the field before typing, so a second call replaces the text: after "wrong1" the field
    // holds "abcd1" and not both. A failed ASSERT in here leaves only this helper, and the calling
    // test goes on.
    void fill(const std::string& placeholder, const std::string& text) {
        ui::TextField* f = field(placeholder);
        ASSERT_NE(f, nullptr);
        f->setText("");
        ASSERT_TRUE(tap(f));
        type(text);
        pressReturn();
    }
    // Null when another screen is on top, so it serves both as a check that the form is open and
    // as access to it.
    PublicJobViewController* form() const { return dynamic_cast<PublicJobViewController*>(top()); }
    // The micro-circle, loaded while the service answers, and the post its first row opens.
    std::shared_ptr<DistrictCenterViewController> openCircle() {
        auto centre = open(ui::make<DistrictCenterViewController>());
        // EXPECT rather than ASSERT, because gtest's fatal checks can only be used in functions
        // that return void.
        EXPECT_EQ(alertMessage(), "");
        EXPECT_GT(rowsOf(*centre), 0u);
        return centre;
    }
    // Gives null when the list has no first row, the tap fails or another screen opens, so callers
    // check the result. Messages raised by the opening are dropped here, which keeps the failure
    // message of an outage out of the callers' later alert checks.
    MicroZhaoPinViewController* openFirstPost(DistrictCenterViewController& centre) {
        ui::TableViewCell* row = rowCell(listOf(centre), 0);
        if (!row || !tap(row)) return nullptr;
        alerts();
        return dynamic_cast<MicroZhaoPinViewController*>(top());
    }
    // Reads the database itself, past the screens and the service's replies. The column is put
    // into the statement as it stands, so it must be a column's name. A missing row and an empty
    // value both give an empty string, which is why callers check for one before they compare.
    std::string stored(const std::string& column, int id) const {
        const auto values =
            standIn->column("SELECT " + column + " FROM simple_job WHERE id = " + std::to_string(id));
        return values.empty() ? std::string() : values[0];
    }
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(MicroStandInTest, APostIsPublishedFoundByKeywordAndEditedWithItsPassword) {
    auto centre = open(ui::make<DistrictCenterViewController>());
    ASSERT_EQ(alertMessage(), "");
    ASSERT_TRUE(tap("发布微招聘"));
    ASSERT_NE(form(), nullptr);
    fill("请输入企业名称", "泉城物流");
    fill("职位名称", "叉车司机甲");
    // Typed with the unit here and as a bare 5 in the later edit. Both must arrive as numbers: the
    // page shows "2人", and the post read back at the end has the amount 5.
    fill("请输入招聘人数", "2人");

    // A branch site without districts, from the service's own list.
    ASSERT_TRUE(tap(text("工作地区")->superview()));
    auto* sites = dynamic_cast<MutableSubsiteViewController*>(top());
    ASSERT_NE(sites, nullptr);
    // Taken from what the picker shows, so the test does not depend on a particular site id or
    // name.
    const std::optional<T_Subsite> shown = testsupport::firstSiteIn(sites->view().get());
    ASSERT_TRUE(shown.has_value());
    const T_Subsite& site = *shown;
    // The choice is handed to the picker's delegate directly, not by tapping a row. That leaves
    // the picker open, so the next line has to close it.
    sites->delegate()->subsiteSelectedThisIdString(std::to_string(site.s_id), site.s_sitename);
    stack_->dismissViewController();
    settle();

    ASSERT_TRUE(tap(text("有效期")->superview()));
    auto* periods = dynamic_cast<EduViewController*>(top());
    ASSERT_NE(periods, nullptr);
    const auto periodsShown = testsupport::choiceOptionsIn(periods->view().get());
    ASSERT_FALSE(periodsShown.empty());
    // Tapping a period only marks it; the bar's "确定" confirms the choice.
    ASSERT_TRUE(tap(periodsShown.back()));
    ASSERT_TRUE(tap(testsupport::barButtonIn("确定")));
    settle();

    ASSERT_TRUE(tap(text("任职要求")->superview()));
    auto* editor = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(editor->view().get())));
    type("持证上岗，夜班");
    // Called directly in place of a tap on a button. The text has to be back in the form before
    // the remaining fields are filled.
    editor->saveInfo();
    settle();

    fill("请填写联系人", "刘师傅");
    fill("请填写联系电话", "13912345678");
    fill("请输入管理密码", "abcd1");
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    ASSERT_EQ(alertMessage(), "");
    // A successful publication closes the form and leads back to the same micro-circle.
    ASSERT_EQ(top(), centre.get());

    // Found by keyword.
    ASSERT_TRUE(tap(field("请输入关键字...")));
    type("叉车司机甲");
    ASSERT_TRUE(tap("搜索"));
    ASSERT_EQ(alertMessage(), "");
    // Exactly one row: the list must now hold the matches alone and not add them to the rows it
    // had.
    ASSERT_EQ(one<ui::TableView>(centre->view().get())->numberOfRows(0), 1);
    ASSERT_TRUE(tapRow("叉车司机甲"));
    auto* page = dynamic_cast<MicroZhaoPinViewController*>(top());
    ASSERT_NE(page, nullptr);
    // The service gave the post its id, and the test learns it only from the opened page. The read
    // at the end needs it.
    const int id = page->mid();  // the post the row opened
    EXPECT_TRUE(shows("泉城物流", testsupport::findIn<ui::ScrollView>(page->view().get())));
    EXPECT_TRUE(shows("2人", testsupport::findIn<ui::ScrollView>(page->view().get())));

    // Edited: a wrong password is refused and the form stays; the right one saves.
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(field("请输入企业名称")->text(), "泉城物流");
    // Changed before the wrong password is sent, so that the check after the refusal can show that
    // the edit was kept.
    fill("请输入招聘人数", "5");
    fill("请输入管理密码", "wrong1");
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    EXPECT_EQ(alertMessage(), "管理密码错误");
    // The alert is answered before the form is used again.
    answerAlert("确定");
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(field("请输入招聘人数")->text(), "5");
    fill("请输入管理密码", "abcd1");
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    ASSERT_EQ(alertMessage(), "");
    EXPECT_EQ(top(), page);
    // A separate request, so the values come from the service and not from what the form or page
    // still holds.
    const auto saved = ITF_Other().simpleZhaopinShowByID(id);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->amount, 5);
    EXPECT_EQ(saved->jobs_name, "叉车司机甲");
    // This text was not touched in the edit, so saving the form must send it back whole.
    EXPECT_EQ(saved->contents, "持证上岗，夜班");
}

TEST_F(MicroStandInTest, APostOpenedInAnOutageSaysSoAndATapLoadsItOnceTheServiceIsBack) {
    // Loaded before the stop, as the outage would otherwise leave no row to tap.
    auto centre = openCircle();
    standIn->stop();
    MicroZhaoPinViewController* page = openFirstPost(*centre);
    ASSERT_NE(page, nullptr);
    const ui::View* shown = page->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    // The expected name comes from the database, because the test cannot know which post is first
    // in the list.
    const std::string name = stored("jobname", page->mid());
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(shows(name, shown));
}

TEST_F(MicroStandInTest, AFormOpenedInAnOutageTakesNoSaveAndLoadsThePostOnceTheServiceIsBack) {
    auto centre = openCircle();
    MicroZhaoPinViewController* page = openFirstPost(*centre);
    ASSERT_NE(page, nullptr);
    const int id = page->mid();
    // Noted before the outage, to compare with the row after the refused save and with the form
    // once it has loaded.
    const std::string company = stored("comname", id);
    const std::string contact = stored("contact", id);
    ASSERT_FALSE(company.empty());

    // The service stops; the form opened now has no post to stand on: no rows to type over, and
    // "保存" sends nothing.
    standIn->stop();
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    alerts();
    PublicJobViewController* edited = form();
    ASSERT_NE(edited, nullptr);
    const ui::View* shown = edited->view().get();
    EXPECT_TRUE(shows(frame::kLoadFailedText, shown)) << dump(shown);
    // Not a single text field exists while the post is missing, so nothing can be typed that a
    // later load would overwrite.
    EXPECT_EQ(testsupport::findIn<ui::TextField>(shown), nullptr);
    standIn->restart();
    // The service answers again by now, so the refusal can only come from the form having no post
    // loaded. The same button a few lines above was the page's edit button; this one belongs to
    // the form.
    ASSERT_TRUE(tap(rightButtons().at(0).get()));
    EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
    alerts();
    EXPECT_EQ(top(), edited);
    // The stored company is unchanged, so the refused save did not write empty fields over the
    // post.
    EXPECT_EQ(stored("comname", id), company);

    // A tap on the notice loads the post into the form.
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, shown));
    ASSERT_NE(field("请输入企业名称"), nullptr);
    EXPECT_EQ(field("请输入企业名称")->text(), company);
    EXPECT_EQ(field("请填写联系人")->text(), contact);
}

TEST_F(MicroStandInTest, TheSitePickerOpenedInAnOutageSaysSoAndKeepsItsSitesThroughTheNext) {
    auto centre = openCircle();
    ASSERT_TRUE(tap("发布微招聘"));
    ASSERT_NE(form(), nullptr);
    // Stopped only once the form is open, so that the picker is the screen that meets the outage.
    standIn->stop();
    ASSERT_TRUE(tap(text("工作地区")->superview()));
    alerts();
    auto* sites = dynamic_cast<MutableSubsiteViewController*>(top());
    ASSERT_NE(sites, nullptr);
    EXPECT_FALSE(testsupport::firstSiteIn(sites->view().get()).has_value());
    EXPECT_TRUE(shows(frame::kLoadFailedText, sites->view().get())) << dump(sites->view().get());

    standIn->restart();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows(frame::kLoadFailedText, sites->view().get()));
    // A copy taken while the service runs, so the comparison after the second outage does not read
    // the picker's own list twice.
    const std::optional<T_Subsite> first = testsupport::firstSiteIn(sites->view().get());
    ASSERT_TRUE(first.has_value());

    // Down again: the picker loads again as it comes back to the top, and keeps the sites shown.
    standIn->stop();
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    settle();
    stack_->dismissViewController();
    settle();
    // Drops whatever the second failed load reported; only the rows and the notice matter here.
    alerts();
    ASSERT_EQ(top(), sites);
    const std::optional<T_Subsite> kept = testsupport::firstSiteIn(sites->view().get());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->s_id, first->s_id);
    // The notice is for a picker with nothing to show. Sites held from an earlier load take
    // precedence over it.
    EXPECT_FALSE(shows(frame::kLoadFailedText, sites->view().get()));
}

}  // namespace
}  // namespace browsetest
