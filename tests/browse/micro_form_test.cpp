// The micro job post form: its checking walk, what publishing and saving send, an edited post that
// failed to load, a phone that may not be changed, and the keyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BrowseFixture.h"
#include "browse/PublicJobViewController.h"
#include "frame/EduViewController.h"
#include "frame/IntruduceViewController.h"
#include "frame/LoadFailedNotice.h"
#include "frame/MutableSubsiteViewController.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace browsetest {
namespace {

// The argument becomes is_edit_tel, where only 1 lets the phone be changed. The post carries no
// password, so a test that saves it has to type one first.
base::Json loadedPost(int demo) {
    return {
        {"id", 12},           {"jobname", "服务员"},    {"comname", "鲁菜馆"},   {"district", 7},
        {"sdistrict", 8},     {"subsite_id", 1},        {"district_cn", "济南"}, {"sdistrict_cn", "历下区"},
        {"amount", 3},        {"detailed", "吃苦耐劳"}, {"contact", "王经理"},   {"tel", "13800000000"},
        {"is_edit_tel", demo}};
}

// The id of the chosen period is what the form sends: 一个月 goes out as validity 30.
Service periods() {
    return Service::status(1, base::Json::array({{{"id", 30}, {"parentid", 0}, {"categoryname", "一个月"}},
                                                 {{"id", 90}, {"parentid", 0}, {"categoryname", "三个月"}}}));
}

class MicroFormTest : public BrowseFixture {
  protected:
    // The id is set before the form is opened, because opening a form with an id other than 0
    // already asks for the post. With 0 the form starts empty.
    std::shared_ptr<PublicJobViewController> openForm(int mid = 0) {
        auto form = ui::make<PublicJobViewController>();
        form->setMid(mid);
        return open(form);
    }
    // The box that holds the rows (it moves up over the keyboard): the view's part that holds the
    // fields; nullptr while no rows show.
    static ui::View* content(PublicJobViewController& form) {
        // Starts at a text field and climbs until the next parent is the form's own view. With no
        // field to start from, the loop is skipped and null is returned.
        ui::View* row = testsupport::findIn<ui::TextField>(form.view().get());
        while (row && row->superview() != form.view().get()) row = row->superview();
        return row;
    }
    // Return closes the keyboard again, so the next row is tapped with the form back in place. A
    // failed ASSERT leaves only this helper, not the test.
    void fill(const std::string& placeholder, const std::string& text) {
        ui::TextField* f = field(placeholder);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(tap(f));
        type(text);
        pressReturn();
    }
    // Hands the choice straight to the picker's delegate instead of walking through its lists,
    // then closes the picker itself. Ids are joined by dots and titles by slashes.
    void chooseDistrict(const std::string& ids, const std::string& titles) {
        ASSERT_TRUE(tap(text("工作地区")->superview()));
        auto* picker = dynamic_cast<MutableSubsiteViewController*>(top());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack_), "选择地区");
        picker->delegate()->subsiteSelectedThisIdString(ids, titles);
        stack_->dismissViewController();
        settle();
    }
    // The names come from the "classify" reply, so a test must set periods() before it calls this.
    // The 确定 button closes the picker, and no dismissal is needed here.
    void chooseValidity(const std::string& name) {
        ASSERT_TRUE(tap(text("有效期")->superview()));
        auto* picker = dynamic_cast<EduViewController*>(top());
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(tap(name));
        ASSERT_TRUE(tap(testsupport::barButtonIn("确定")));
        settle();
    }
    // Calls saveInfo() directly in place of a button tap; the editor then closes and the form is
    // on top again.
    void writeRequirements(const std::string& typed) {
        ASSERT_TRUE(tap(text("任职要求")->superview()));
        auto* editor = dynamic_cast<IntruduceViewController*>(top());
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(tap(testsupport::findIn<ui::TextView>(editor->view().get())));
        type(typed);
        editor->saveInfo();
        settle();
    }
    // Everything but the rows a case leaves out.
    void fillAll(const std::string& amount, const std::string& ids = "1.2.3",
                 const std::string& titles = "济南/历下区/泉城路") {
        fill("请输入企业名称", "鲁菜馆");
        fill("职位名称", "服务员");
        fill("请输入招聘人数", amount);
        chooseDistrict(ids, titles);
        chooseValidity("一个月");
        // Two characters, which the form later shows as 已输入2字.
        writeRequirements("勤快");
        fill("请填写联系人", "王经理");
        fill("请填写联系电话", "13800000000");
        fill("请输入管理密码", "secret");
    }
    // Saving is the first button on the right of the bar; at() throws if there is none.
    void pressSave() { ASSERT_TRUE(tap(rightButtons().at(0).get())); }
};

TEST_F(MicroFormTest, TheWalkAlertsTheFirstRowLeftEmptyAndSendsNothing) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> typed;
        std::string alert;
    };
    // The walk goes from the top and stops at the first empty row. With company, job name and
    // headcount filled, the district is next and its alert is the one shown.
    const Case cases[] = {
        {"empty form", {}, "请输入企业名称"},
        {"rows 0 to 2 filled",
         {{"请输入企业名称", "鲁菜馆"}, {"职位名称", "服务员"}, {"请输入招聘人数", "3"}},
         "请选择工作地区"},
        {"the placeholder typed counts as empty",
         {{"请输入企业名称", "鲁菜馆"}, {"职位名称", "职位名称"}},
         "职位名称"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        EXPECT_EQ(testsupport::barTitle(*stack_), "发布微招聘");
        for (const auto& [placeholder, typed] : c.typed) fill(placeholder, typed);
        // Marked after the typing, so that only what the save itself sends would count.
        const size_t start = mark();
        pressSave();
        EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
        EXPECT_TRUE(receivedSince(start).empty());
    }
}

TEST_F(MicroFormTest, PublishingAndSavingSendTheRowsAndTheChoices) {
    struct Case {
        const char* name;
        int mid;
        std::string amount;
        std::string districtIds, districtTitles;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    // Of 12人 only the digits are sent, and abc becomes 0. The ids 1.2.3 fill subsite_id, district
    // and sdistrict in that order, while the titles start one place later: 济南 is district_cn and
    // 历下区 is sdistrict_cn. A one-part choice sets subsite_id alone, so a new post sends 0 for the
    // other two and an edited one keeps the loaded 7 and 8. A new post sends validity, an edited
    // one days.
    const Case cases[] = {
        {"new post, three-part district",
         0,
         "12人",
         "1.2.3",
         "济南/历下区/泉城路",
         {{"act", "add"},
          {"id", "<none>"},
          {"comname", "鲁菜馆"},
          {"amount", "12"},
          {"subsite_id", "1"},
          {"district", "2"},
          {"sdistrict", "3"},
          {"district_cn", "济南"},
          {"sdistrict_cn", "历下区"},
          {"detailed", "勤快"},
          {"tel", "13800000000"},
          {"pwd", "secret"},
          {"validity", "30"},
          {"days", "<none>"}}},
        {"new post, one-part district, no digits",
         0,
         "abc",
         "5",
         "青岛",
         {{"act", "add"},
          {"amount", "0"},
          {"subsite_id", "5"},
          {"district", "0"},
          {"sdistrict", "0"},
          {"district_cn", "<none>"}}},
        {"edited post, one-part district keeps the rest",
         12,
         "",
         "9",
         "烟台",
         {{"act", "save"},
          {"id", "12"},
          {"amount", "3"},
          {"subsite_id", "9"},
          {"district", "7"},
          {"sdistrict", "8"},
          {"detailed", "吃苦耐劳"},
          {"pwd", "pw"},
          {"days", "0"},
          {"validity", "<none>"}}},
    };
    service.on("classify", periods());
    // The "get" reply only matters to the edited case, since a new form has no post to load.
    service.on("simple_operation", "get", Service::status(1, loadedPost(1)));
    service.on("simple_operation", "add", Service::status(1));
    service.on("simple_operation", "save", Service::status(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openForm(c.mid);
        if (c.mid == 0) {
            fillAll(c.amount, c.districtIds, c.districtTitles);
        } else {
            // Proves that the loaded values reached the rows before anything is changed: the two
            // district titles are joined by a slash, and 吃苦耐劳 counts as 4 characters.
            EXPECT_EQ(field("请输入企业名称")->text(), "鲁菜馆");
            EXPECT_TRUE(shows("济南/历下区"));
            EXPECT_TRUE(shows("已输入4个字"));
            EXPECT_TRUE(shows("0"));
            chooseDistrict(c.districtIds, c.districtTitles);
            // The password is never filled from the loaded post, and the walk would stop at its
            // empty row.
            fill("请输入管理密码", "pw");
        }
        const size_t start = mark();
        pressSave();
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto asked = sent(start, "simple_operation");
        // Exactly one request, so one tap cannot create a post twice; the checks below also rely
        // on there being a first entry.
        ASSERT_EQ(asked.size(), 1u);
        for (const auto& [name, expected] : c.fields) EXPECT_EQ(value(asked[0], name), expected) << name;
        // Done: the form closes without a message.
        EXPECT_EQ(dynamic_cast<PublicJobViewController*>(top()), nullptr);
    }
}

TEST_F(MicroFormTest, ARefusedSaveKeepsTheFormAndItsEntries) {
    service.on("classify", periods());
    // Status 0 is a refusal, and its message is what the user must see.
    service.on("simple_operation", "add", Service::status(0, nullptr, "管理密码错误"));
    auto form = openForm();
    fillAll("3");
    pressSave();
    EXPECT_EQ(alerts(), std::vector<std::string>{"管理密码错误"});
    // Compares the object and not just the type: the same form has to stay on top, not a new one
    // with empty rows.
    EXPECT_EQ(top(), form.get());
    EXPECT_EQ(field("请输入企业名称")->text(), "鲁菜馆");
    EXPECT_TRUE(shows("已输入2字"));
}

TEST_F(MicroFormTest, AnEditedPostThatFailedToLoadShowsNoRowsUntilItsNoticeLoadsIt) {
    // The first load is refused and the second, started from the notice, succeeds.
    service.sequence("simple_operation", "get",
                     {Service::status(0, nullptr, "网络繁忙"), Service::status(1, loadedPost(1))});
    auto form = openForm(12);
    EXPECT_EQ(alerts(), std::vector<std::string>{"网络繁忙"});
    EXPECT_EQ(content(*form), nullptr);  // no rows
    EXPECT_TRUE(shows(frame::kLoadFailedText, form->view().get()));
    size_t start = mark();
    // Saving before the post has loaded gives its own alert and sends nothing, so blank rows
    // cannot overwrite the stored post.
    pressSave();
    EXPECT_EQ(alerts(), std::vector<std::string>{frame::kLoadFirstText});
    EXPECT_TRUE(receivedSince(start).empty());
    start = mark();
    ASSERT_TRUE(tap(frame::kLoadFailedText));
    ASSERT_EQ(sent(start, "simple_operation").size(), 1u);
    ASSERT_NE(content(*form), nullptr);
    EXPECT_FALSE(shows(frame::kLoadFailedText, form->view().get()));
    // Finds the field by its loaded text and checks its placeholder, which proves that the name
    // landed in the company row.
    EXPECT_EQ(field("鲁菜馆")->placeholder(), "请输入企业名称");
}

TEST_F(MicroFormTest, AnEmptyChooserRowFailsTheWalk) {
    // One title is empty and the other is absent, while the ids 7 and 8 stay. The walk must
    // therefore judge the row by its titles and not by its ids.
    base::Json noDistrict = loadedPost(1);
    noDistrict["district_cn"] = "";
    noDistrict.erase("sdistrict_cn");
    service.on("simple_operation", "get", Service::status(1, noDistrict));
    openForm(12);
    // With the password typed, the district is the row left to stop the save.
    fill("请输入管理密码", "pw");
    const size_t start = mark();
    pressSave();
    EXPECT_EQ(alerts(), std::vector<std::string>{"请选择工作地区"});
    EXPECT_TRUE(receivedSince(start).empty());
}

TEST_F(MicroFormTest, APhoneThatMayNotChangeHasNoClearButtonAndIsSentAsLoaded) {
    struct Case {
        int demo;
        bool editable;
    };
    // 0 and 2 both lock the phone, so the form has to test for 1 and not merely for a value other
    // than 0.
    for (const Case c : {Case{0, false}, Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.demo);
        service.on("simple_operation", "get", Service::status(1, loadedPost(c.demo)));
        service.on("simple_operation", "save", Service::status(1));
        auto form = openForm(12);
        ui::TextField* phone = field("13800000000", form->view().get());  // the contact phone, as loaded
        ASSERT_NE(phone, nullptr);
        EXPECT_EQ(phone->isEnabled(), c.editable);
        ui::View* row = phone->superview();
        int buttons = 0;
        // Each comparison adds 1 for a button and 0 for anything else, so the sum is the number of
        // buttons in the phone's row.
        for (auto& v : row->subviews()) buttons += dynamic_cast<ui::Button*>(v.get()) != nullptr;
        EXPECT_EQ(buttons, c.editable ? 1 : 0);
        fill("请输入管理密码", "pw");
        const size_t start = mark();
        pressSave();
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto asked = sent(start, "simple_operation");
        ASSERT_EQ(asked.size(), 1u);
        // A disabled field must still be sent with the number that was loaded.
        EXPECT_EQ(value(asked[0], "tel"), "13800000000");
    }
}

TEST_F(MicroFormTest, ALowFieldRisesAboveTheKeyboardAndAHighOneStays) {
    auto form = openForm();
    ASSERT_TRUE(tap(field("请输入企业名称")));
    // Gives the keyboard and any movement of the rows time to finish before positions are read.
    advance(1);
    EXPECT_EQ(content(*form)->frame().y(), 0);  // not moved
    pressReturn();
    advance(1);
    ASSERT_TRUE(tap(field("请输入管理密码")));
    advance(1);
    // Moving up makes y negative, so the sign is turned to get the distance as a positive number.
    const double offset = -content(*form)->frame().y();
    EXPECT_GT(offset, 0);  // moved up
    ui::TextField* password = field("请输入管理密码");
    // Converts the field's lower edge out of its row, so that it can be compared with the top of
    // the keyboard. The row's own coordinates would ignore the shift.
    const double bottom = password->convertRect(password->bounds(), nullptr).maxY();
    EXPECT_LE(bottom, ui::Keyboard::frame().y());
    pressReturn();
    advance(1);
    // Closing the keyboard must undo the whole shift, or the rows would stay partly out of view.
    EXPECT_EQ(content(*form)->frame().y(), 0);
}

}  // namespace
}  // namespace browsetest
