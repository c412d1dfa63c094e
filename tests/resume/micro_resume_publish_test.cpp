// The micro resume publishing form: its rows, the checking walk, the validity and the district
// choices, the add as the service receives it, a refused publication, one save at a time, and the
// keyboard.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "resume/MicroResumeFixture.h"
#include "resume/PublicResumeViewController.h"
#include "support/Drawn.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Keyboard.h"

namespace resumetest {
namespace {

// Fills the publishing form as a user would, row by row, then taps "保存" and looks at what follows:
// an alert with nothing sent, or one request with act "add" and the form closing. The ten rows and
// their choosers are worked through the fixture's helpers, and Filled says which rows to leave
// out. Choosing from a list sends requests of its own, so the mark must be taken after the filling
// and before the save tap. A saved form leaves the stack by itself, and a test that stops short of
// that has to dismiss it before opening another.
class MicroResumePublishTest : public MicroResumeTest {
  protected:
    std::shared_ptr<PublicResumeViewController> openForm() {
        return open(ui::make<PublicResumeViewController>());
    }
    // Every row filled but those the case leaves out.
    struct Filled {
        // The order of these members matters: some cases set them by position, with the sex first,
        // and others by name, which leaves the rest true.
        bool sex = true, name = true, birth = true, experience = true, job = true, district = true,
             validity = true, description = true, phone = true, password = true;
    };
    void fillForm(const Filled& f) {
        // The fields are found by their placeholders, so this expects a fresh form in which
        // nothing has been typed yet.
        if (f.name) fill("请输入姓名", "李明");
        if (f.sex) chooseSex(true);
        if (f.birth) pickBirth({1995, 3, 14});
        if (f.experience) chooseFromList("工作经验", "1-3年");
        if (f.job) fill("请输入意向职位", "叉车司机");
        if (f.district) chooseDistrict("1.7.8", "济南/历下区/泉城路");
        if (f.validity) chooseFromList("有效期", "7天");
        if (f.description) describe("持证上岗");
        if (f.phone) fill("请输入联系电话", "13800000000");
        // The password holds the characters that mean something in a form body, "&", "=", "+" and
        // "%", so that a missing encoding shows in the request.
        if (f.password) fill("请输入管理密码", "ab&c=1+%");
    }
    // Doesn't look at the act, so any other request to this method counts too and would break the
    // checks for exactly one.
    std::vector<RecordedRequest> adds(size_t since) const { return sent(since, "simple_resume_operation"); }
};

TEST_F(MicroResumePublishTest, TheRowsStandAsThePartDrawsThem) {
    auto form = openForm();
    EXPECT_EQ(testsupport::barTitle(*stack_), "发布微简历");
    ASSERT_EQ(rightButtons().size(), 1u);
    EXPECT_EQ(rightButtons()[0]->title(ui::StateNormal), "保存");
    ASSERT_NE(contentOf(*form), nullptr);
    const auto rows = rowViewsOf(*form);
    ASSERT_EQ(rows.size(), 10u);
    // The 16 taken off are the two bands of 8. At a height of 616 the rows are 60 high, the phone
    // row starts at 8 * 60 + 8 = 488 and the password row at 9 * 60 + 16 = 556.
    const double height = (InitData::Height() - 16) / 10;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Tags count from 1 while the index counts from 0, so the first row has tag 1 and the
        // password row tag 10.
        EXPECT_EQ(rows[i]->tag(), int(i) + 1);
        EXPECT_NEAR(rows[i]->frame().height(), height, 1e-6);
    }
    for (const char* title : {"姓    名", "姓    别", "出生日期", "工作经验", "意向职位", "意向地区",
                              "有效期", "自我描述", "联系电话", "管理密码"})
        EXPECT_TRUE(shows(title, contentOf(*form))) << title;
    // Bands of 8 stand above the phone and the password.
    EXPECT_NEAR(rows[8]->frame().y(), 8 * height + 8, 1e-6);
    EXPECT_NEAR(rows[9]->frame().y(), 9 * height + 16, 1e-6);
    EXPECT_TRUE(field("请输入管理密码")->isSecureTextEntry());
    // Neither is chosen on a new form, unlike the editing form; that is what lets the check ask
    // for the sex.
    EXPECT_FALSE(sexButton(*form, "男")->isSelected() || sexButton(*form, "女")->isSelected());
    // These tags lie well away from the rows' 1 to 10, so a lookup by tag can't mistake a sex
    // button for a row.
    EXPECT_EQ(sexButton(*form, "男")->tag(), 1001);
    EXPECT_EQ(sexButton(*form, "女")->tag(), 1002);
    // The pair: one at a time.
    chooseSex(true);
    chooseSex(false);
    EXPECT_FALSE(sexButton(*form, "男")->isSelected());
    EXPECT_TRUE(sexButton(*form, "女")->isSelected());
    // The leaving form takes its button with it.
    stack_->pushAndDisplayViewController(ui::make<ScreenStub>());
    advance(0.5);
    EXPECT_TRUE(rightButtons().empty());
}

// The checks don't follow the rows from top to bottom: an empty form asks for the sex first,
// although the name stands above it, and the name comes next once the sex is chosen.
TEST_F(MicroResumePublishTest, TheWalkAlertsTheFirstRowThatFailsAndSendsNothing) {
    struct Case {
        const char* name;
        Filled filled;
        // Runs after the filling, for states that leaving a row out can't give, such as a value
        // typed and then cleared.
        std::function<void()> then;
        std::string alert;
    };
    const Case cases[] = {
        {"all empty",
         {false, false, false, false, false, false, false, false, false, false},
         {},
         "请选择性别"},
        {"no sex, the rest filled", {.sex = false}, {}, "请选择性别"},
        {"only the sex",
         {true, false, false, false, false, false, false, false, false, false},
         {},
         "请输入姓名"},
        {"all but the birth date", {.birth = false}, {}, "请选择出生日期"},
        {"all but the experience", {.experience = false}, {}, "请选择工作经验"},
        {"all but the district", {.district = false}, {}, "请选择意向地区"},
        {"all but the validity", {.validity = false}, {}, "请选择有效期"},
        {"all but the description", {.description = false}, {}, "请输入自我描述"},
        {"all but the phone", {.phone = false}, {}, "请输入联系电话"},
        {"the password cleared",
         {},
         [this] {
             ui::View* row = rowTitled("管理密码");
             ASSERT_NE(row, nullptr);
             ui::View* clear = nullptr;
             // The clear button has no text to search for, so it is taken by its type from the
             // views of the password row.
             for (const auto& v : row->subviews())
                 if (dynamic_cast<ui::Button*>(v.get())) clear = v.get();
             ASSERT_TRUE(tap(clear));
         },
         "请输入管理密码"},
        {"the placeholder typed as the job",
         {},
         [this] { fill("叉车司机", "请输入意向职位"); },
         "请输入意向职位"},
        {"an empty description passes", {}, [this] { describe(""); }, ""},
    };
    service.on("simple_resume_operation", "add", Service::status(1, {{"id", 9}}, "发布成功"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        fillForm(c.filled);
        // Most cases have no extra step, and calling an empty std::function would throw. The
        // placeholder's own words typed as the job are put in here: they count as nothing entered.
        if (c.then) c.then();
        // Has to follow the filling: the list choosers ask for their tables, and those requests
        // would break the check that nothing was received.
        const size_t start = mark();
        tapSave();
        advance(0.5);
        // An empty description passes once the editor has been gone through, whereas a row never
        // opened is stopped with "请输入自我描述".
        if (c.alert.empty()) {
            EXPECT_EQ(alerts(), std::vector<std::string>{});
            EXPECT_EQ(adds(start).size(), 1u);
            EXPECT_EQ(top(), root.get());
            // row() gives "<no form>" when no form is on top, a second sign that the saved form
            // has gone.
            EXPECT_EQ(row(7), "<no form>");
        } else {
            EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
            EXPECT_TRUE(receivedSince(start).empty());
            EXPECT_EQ(top(), form.get());
            stack_->dismissViewController();
            advance(0.5);
        }
    }
}

TEST_F(MicroResumePublishTest, TheAddCarriesEveryRowAsTheServiceReceivesIt) {
    struct Case {
        const char* name;
        std::string validity;
        std::string ids, titles;
        std::vector<std::pair<std::string, std::string>> fields;  // in the order received
    };
    // Builds the complete request a case expects. The area texts go in between sdistrict and
    // detailed, and with an empty list they are absent, not sent as empty fields.
    const auto body = [](std::string validity, std::string site, std::string district, std::string sdistrict,
                         const std::vector<std::pair<std::string, std::string>>& area) {
        std::vector<std::pair<std::string, std::string>> f = {
            {"mact", "simple_resume_operation"},
            {"phonekey", InitData::phonekey()},
            {"act", "add"},
            {"uname", "李明"},
            {"sex", "1"},
            {"sex_cn", "男"},
            {"birthday", "1995-03-14"},
            {"experience", "3"},
            {"experience_cn", "1-3年"},
            {"category", "叉车司机"},
            {"district", district},
            {"sdistrict", sdistrict},
        };
        for (auto& a : area) f.push_back(a);
        for (auto& a : std::vector<std::pair<std::string, std::string>>{
                 // The password percent-encoded: the service reads "ab&c=1+%".
                 {"detailed", "持证上岗"},
                 {"tel", "13800000000"},
                 {"pwd", "ab%26c%3D1%2B%25"},
                 {"validity", validity},
                 {"subsite_id", site}})
            f.push_back(a);
        return f;
    };
    // The ids are read by place, site, district, sdistrict, and a missing part becomes 0: "1.7"
    // gives 1, 7 and 0, and "4" gives 4, 0 and 0. The texts come from the titles, so two parts
    // still send both names, but one part sends none. The validity keeps its leading digits: "7天"
    // is 7 and "abc" is 0.
    const Case cases[] = {
        {"three parts", "7天", "1.7.8", "济南/历下区/泉城路",
         body("7", "1", "7", "8", {{"district_cn", "济南"}, {"sdistrict_cn", "历下区"}})},
        {"two parts", "7天", "1.7", "济南/历下区",
         body("7", "1", "7", "0", {{"district_cn", "济南"}, {"sdistrict_cn", "历下区"}})},
        {"one part: no area texts", "7天", "4", "北京", body("7", "4", "0", "0", {})},
        {"a validity without leading digits", "abc", "4", "北京", body("0", "4", "0", "0", {})},
    };
    service.on("simple_resume_operation", "add", Service::status(1, {{"id", 9}}, "发布成功"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        Filled f;
        // These two are left out of the common filling so that the case's own values are the first
        // ones chosen.
        f.district = false;
        f.validity = false;
        fillForm(f);
        chooseDistrict(c.ids, c.titles);
        chooseFromList("有效期", c.validity);
        // The row shows the whole path, the third part included, although no title of that part is
        // sent.
        EXPECT_EQ(row(5), c.titles);
        EXPECT_EQ(row(6), c.validity);
        const size_t start = mark();
        tapSave();
        advance(0.5);
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto sentAdds = adds(start);
        ASSERT_EQ(sentAdds.size(), 1u);
        // Names, values and order are compared in one go, so an extra field fails as surely as a
        // wrong one.
        EXPECT_EQ(sentAdds[0].fields, c.fields);
        EXPECT_EQ(top(), root.get());
    }
    // The list choosers asked their own tables.
    std::vector<std::string> tables;
    // Counted from 0, the start of the recording, because the lists were asked for before each
    // case's mark. The experience is chosen before the validity, which fixes the order of the
    // first two tables.
    for (const auto& r : sent(0, "classify")) tables.push_back(value(r, "categorytype"));
    ASSERT_GE(tables.size(), 2u);
    EXPECT_EQ(tables[0], "QS_experience");
    EXPECT_EQ(tables[1], "simple");
}

TEST_F(MicroResumePublishTest, ARefusedPublicationKeepsEveryValue) {
    service.on("simple_resume_operation", "add", Service::status(0, nullptr, "联系电话格式不正确"));
    auto form = openForm();
    fillForm({});
    // The rows are read before the save, to be compared after it; the lambda is called on the spot
    // so that the list can be const.
    const std::vector<std::string> before = [&] {
        std::vector<std::string> texts;
        for (size_t i = 0; i < 10; ++i) texts.push_back(row(i));
        return texts;
    }();
    const size_t start = mark();
    tapSave();
    advance(0.5);
    EXPECT_EQ(alerts(), std::vector<std::string>{"联系电话格式不正确"});
    // This refusal comes from the service, after the form's own checks have passed, so one request
    // has gone out.
    EXPECT_EQ(adds(start).size(), 1u);
    ASSERT_EQ(top(), form.get());
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(row(i), before[i]) << i;
    EXPECT_TRUE(sexButton(*form, "男")->isSelected());
    // Another try sends the same values again, the description among them.
    service.on("simple_resume_operation", "add", Service::status(1, {{"id", 9}}, "发布成功"));
    const size_t again = mark();
    tapSave();
    advance(0.5);
    const auto retried = adds(again);
    ASSERT_EQ(retried.size(), 1u);
    // The row shows only a character count, so comparing the rows can't tell whether the text
    // itself was kept; the second request does.
    EXPECT_EQ(value(retried[0], "detailed"), "持证上岗");
    EXPECT_EQ(top(), root.get());
}

TEST_F(MicroResumePublishTest, ASecondTapDuringTheSaveSendsNothingAndTheFormClosesOnce) {
    // The screen below the form must stay.
    auto below = ui::make<ScreenStub>();
    stack_->pushAndDisplayViewController(below);
    advance(0.5);
    service.on("simple_resume_operation", "add",
               Service::slow(0.3, Service::status(1, {{"id", 9}}, "发布成功")));
    openForm();
    fillForm({});
    const size_t start = mark();
    ASSERT_EQ(rightButtons().size(), 1u);
    // The bar stays live under the overlay: a second tap while the first save runs.
    const auto save = rightButtons()[0];
    // Sent to the button directly, one after the other without time passing, so the first save,
    // whose reply takes 0.3 seconds, is still running at the second.
    save->sendActions(ui::ControlEvent::TouchUpInside);
    save->sendActions(ui::ControlEvent::TouchUpInside);
    advance(1);
    save->sendActions(ui::ControlEvent::TouchUpInside);  // and one after the form has gone
    advance(1);
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_EQ(adds(start).size(), 1u);
    // A form that closed twice, for the second tap or the late one, would take this screen off the
    // stack as well.
    EXPECT_EQ(top(), below.get());
}

TEST_F(MicroResumePublishTest, SavedWhileCoveredTheFormClosesOnceBackOnTop) {
    service.on("simple_resume_operation", "add",
               Service::slow(0.3, Service::status(1, {{"id", 9}}, "发布成功")));
    auto form = openForm();
    fillForm({});
    const size_t start = mark();
    rightButtons().at(0)->sendActions(ui::ControlEvent::TouchUpInside);
    // Another screen comes on top while the publication runs: it stays there.
    auto above = ui::make<ScreenStub>();
    stack_->pushAndDisplayViewController(above);
    // The reply comes after 0.3 seconds, while the other screen is on top. Closing at that moment
    // would take away the wrong screen, so the form has to wait until it is on top again.
    advance(1);
    EXPECT_EQ(alerts(), std::vector<std::string>{});
    EXPECT_EQ(adds(start).size(), 1u);
    EXPECT_EQ(top(), above.get());
    // Back on top, the form closes, once.
    stack_->dismissViewController();
    // One dismissal removes the screen above; the form then leaves by itself, and no second
    // publication is sent.
    advance(1);
    EXPECT_EQ(top(), root.get());
    EXPECT_EQ(adds(start).size(), 1u);
}

TEST_F(MicroResumePublishTest, TheDescriptionEditorOpensWithTheTextSoFar) {
    auto form = openForm();
    ASSERT_TRUE(tap(rowTitled("自我描述")));
    auto* first = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(first, nullptr);
    // Nothing written yet: the self description's placeholder shows.
    EXPECT_TRUE(shows("请简要叙述对自己的评价。避免使用一些空洞老套的话。", first->view().get()));
    // Leaves the editor without writing, so that describe() starts from the form and opens an
    // editor of its own.
    stack_->dismissViewController();
    advance(0.5);
    describe("会开叉车");
    EXPECT_EQ(row(7), "已输入4字");
    ASSERT_TRUE(tap(rowTitled("自我描述")));
    auto* editor = dynamic_cast<IntruduceViewController*>(top());
    ASSERT_NE(editor, nullptr);
    // The editor gets the full text back, not the count the row shows, and the placeholder must
    // then be hidden.
    EXPECT_EQ(editorText(*editor)->text(), "会开叉车");
    EXPECT_FALSE(shows("请简要叙述对自己的评价。避免使用一些空洞老套的话。", editor->view().get()));
}

TEST_F(MicroResumePublishTest, ReturnClosesTheKeyboardAndItsObservationEndsWithTheForm) {
    {
        // The inner block limits the life of this handle: at its end the test no longer holds the
        // form, and the dismissal has taken it off the stack.
        auto form = openForm();
        ASSERT_TRUE(tap(field("请输入管理密码")));
        EXPECT_TRUE(ui::Keyboard::isVisible());
        advance(0.5);
        // The rows move up: the field being edited shows above the keyboard.
        EXPECT_LE(testsupport::drawn::frameInWindow(*field("请输入管理密码")).maxY(),
                  ui::Keyboard::frame().y());
        // The content moves up by taking a negative y, and must come back to exactly 0 when the
        // keyboard closes.
        EXPECT_LT(contentOf(*form)->frame().y(), 0);
        pressReturn();
        advance(0.5);
        EXPECT_FALSE(ui::Keyboard::isVisible());
        EXPECT_DOUBLE_EQ(contentOf(*form)->frame().y(), 0);
        // The keyboard is up again when the form is dismissed, so the form leaves while it is
        // still reacting to the keyboard.
        ASSERT_TRUE(tap(field("请输入姓名")));
        stack_->dismissViewController();
        advance(0.5);
    }
    // The form is released: a keyboard shown for another one reaches nothing of it.
    auto other = openForm();
    ASSERT_TRUE(tap(field("请输入联系电话")));
    // Posted by hand on top of the notification the tap brings, so that an observer left behind by
    // the first form would be called here.
    base::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
    advance(0.5);
    EXPECT_EQ(top(), other.get());
}

}  // namespace
}  // namespace resumetest
