// The basic information form: its two owners (a resume, the account), the prefill, the birth-date
// picker's start, the checks, a refused save, and the keyboard observation ending with the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "frame/EduViewController.h"
#include "frame/LoadFailedNotice.h"
#include "resume/InfoViewController.h"
#include "resume/ResumeScreens.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Runs the personal data form against scripted service answers and checks what it shows, what it
// sends and when it closes. A test scripts the load and save replies first, since opening the form
// already sends the load, then opens the form, taps and reads the rows back by their titles.
// mark() notes a point in the request log, and sent() returns the requests made after it, so
// taking the mark after opening keeps the load out of a count of saves. Loops share one navigation
// stack, so a pass has to end with the form gone and the clock moved on.
base::Json person(const std::string& sex = "女", const std::string& birth = "1990-05-01") {
    // The name, the birth date and the phone each stand under two keys, so this one record can
    // answer both requests the form may load from. The code "sex" stays 2 whatever text is passed
    // for "sex_cn", which lets a test tell which of the two the buttons follow.
    return {{"id", 7},
            {"fullname", "王芳"},
            {"realname", "王芳"},
            {"sex", 2},
            {"sex_cn", sex},
            {"birthdate", birth},
            {"birthday", birth},
            {"education", 3},
            {"education_cn", "本科"},
            {"major", 9},
            {"major_cn", "计算机"},
            {"experience", 4},
            {"experience_cn", "三年"},
            {"residence", "西湖区"},
            {"telephone", "0571-1234"},
            {"phone", "0571-1234"},
            {"email", "not-an-address"}};
}

class BasicInformationTest : public ResumeScreenTest {
  protected:
    // Pid 0 leaves setPid uncalled, and the form then works on the account through
    // "pre_user_info"; any other pid makes it edit that resume through "edit_resume_baseinfo". The
    // pid has to be set before the form opens, because the load already carries it.
    std::shared_ptr<InfoViewController> openForm(int pid) {
        auto form = ui::make<InfoViewController>();
        if (pid != 0) form->setPid(pid);
        return open(form);
    }
    // Gives both owners' requests the same pair of answers, so a test need not care which one its
    // form uses. A later call takes over for the requests that follow, which is how a failed load
    // is turned into a good one.
    void scriptBoth(const testsupport::Reply& get, const testsupport::Reply& save) {
        for (const char* mact : {"edit_resume_baseinfo", "pre_user_info"}) {
            service.on(mact, "get", get);
            service.on(mact, "save", save);
        }
    }
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
    // tap still run.
    void tapSave() { ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get())); }
    // The rows of the basic information by their titles; what row `row` shows its value in.
    static ui::View* row(InfoViewController& form, int row) {
        // The index is the row's position on the form, 0 to 8, and the spaces inside the first two
        // titles are part of the text searched for. A form that has not built its rows gives null,
        // which RowsStandOnlyOnTheServicesAnswer relies on.
        static constexpr const char* kTitles[9] = {"姓    名", "性    别", "出生日期", "最高学历", "专业类别",
                                                   "工作年限", "现居住地", "联系电话", "联系邮箱"};
        return testsupport::findRowValueIn(kTitles[row], form.view().get());
    }
    // Text fields are tried first and anything else is taken to be a label without a check, so
    // call this only for a row that exists and is one of the two.
    std::string shown(InfoViewController& form, int at) {
        if (auto* f = dynamic_cast<ui::TextField*>(row(form, at))) return f->text();
        return static_cast<ui::Label*>(row(form, at))->text();
    }
};

TEST_F(BasicInformationTest, OwnerChoosesTheRequestsAndAnUnchangedSaveSendsWhatWasLoaded) {
    struct Case {
        int pid;
        const char* mact;
        const char* name;
        const char* phone;
        std::string pidSent;
    };
    // Pid 0 expects the account's keys "realname" and "phone" and no pid; pid 7 expects
    // "fullname", "telephone" and the pid "7". Mixing up the two key sets fails one of the passes.
    for (const Case& c : std::vector<Case>{{0, "pre_user_info", "realname", "phone", ""},
                                           {7, "edit_resume_baseinfo", "fullname", "telephone", "7"}}) {
        SCOPED_TRACE(c.mact);
        scriptBoth(Service::status(1, person()), Service::status(1));
        size_t start = mark();
        auto form = openForm(c.pid);
        auto loads = sent(start, c.mact);
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].act, "get");
        // A request without the field and one with an empty pid count the same here.
        EXPECT_EQ(loads[0].field("pid").value_or(""), c.pidSent);
        EXPECT_EQ(testsupport::barTitle(*stack_), "个人资料");
        start = mark();
        tapSave();
        const auto saves = sent(start, c.mact);
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].act, "save");
        EXPECT_EQ(saves[0].field(c.name), "王芳");
        EXPECT_EQ(saves[0].field(c.phone), "0571-1234");
        // The stored address has no "@" and is sent as it was loaded: this form does not hold a
        // save back over it, while step one of creating a resume does.
        EXPECT_EQ(saves[0].field("email"), "not-an-address");
        EXPECT_EQ(saves[0].field("sex_cn"), "女");
        EXPECT_EQ(saves[0].field("birthdate"), "1990-05-01");
        EXPECT_EQ(saves[0].field("education"), "3");
        EXPECT_EQ(saves[0].field("major"), "9");
        EXPECT_EQ(saves[0].field("experience"), "4");
        EXPECT_EQ(saves[0].field("residence"), "西湖区");
        // An accepted save raises no alert and closes the form by itself, so the root is on top
        // again without a dismissal.
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(top(), root.get());
    }
}

TEST_F(BasicInformationTest, SexPrefillAndTheFirstCheck) {
    struct Case {
        std::string sex;
        bool men, women;
        std::string alert;
    };
    // The code is 2 in all four records, so "男" selecting the men's button shows that the text
    // decides. Of the texts tried, "x" falls to the women's button, and only the empty one selects
    // neither and stops the save.
    for (const Case& c : std::vector<Case>{{"男", true, false, ""},
                                           {"女", false, true, ""},
                                           {"x", false, true, ""},
                                           {"", false, false, "请选择性别"}}) {
        SCOPED_TRACE(c.sex);
        scriptBoth(Service::status(1, person(c.sex)), Service::status(1));
        auto form = openForm(7);
        EXPECT_EQ(sexButton(*form, "男")->isSelected(), c.men);
        EXPECT_EQ(sexButton(*form, "女")->isSelected(), c.women);
        const size_t start = mark();
        tapSave();
        EXPECT_EQ(alertMessage(), c.alert);
        // The mark was taken after the load, so the count holds the save alone: one when the check
        // passes, none when it alerts.
        EXPECT_EQ(sent(start, "edit_resume_baseinfo").size(), c.alert.empty() ? 1u : 0u);
        if (alert()) answerAlert("确定");
        // The accepted saves have already closed the form. Only the pass stopped by the alert
        // still has it on top, and dismissing without this test would act on the root.
        if (top() == form.get()) stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(BasicInformationTest, BirthDatePickerStartsAtTheShownDate) {
    struct Case {
        std::string stored;
        std::string start;  // empty: today
    };
    // A year alone is completed to its first of January, a full date is taken as it is, and a text
    // that is no date starts the picker at today.
    for (const Case& c :
         std::vector<Case>{{"1990", "1990-01-01"}, {"1985-06-02", "1985-06-02"}, {"abc", ""}}) {
        SCOPED_TRACE(c.stored);
        scriptBoth(Service::status(1, person("女", c.stored)), Service::status(1));
        auto form = openForm(7);
        ASSERT_TRUE(tap(row(*form, 2)));
        ASSERT_NE(datePickerShown(), nullptr);
        const double expected =
            c.start.empty() ? base::now() : static_cast<double>(*InitData::dateFromUserDateString(c.start));
        // Both moments go through the same formatter, so a difference too small to show in the
        // formatted date does not fail the check.
        EXPECT_EQ(InitData::stringFromUserDate(static_cast<int64_t>(datePickerShown()->date())),
                  InitData::stringFromUserDate(static_cast<int64_t>(expected)));
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(BasicInformationTest, ACodeListChoiceIsSentWithItsCode) {
    scriptBoth(Service::status(1, person()), Service::status(1));
    // The list's only entry has code 5, while the loaded record has 3 with "本科". Finding 5 and
    // "硕士" in the save therefore proves that code and name were both replaced.
    service.on(
        "classify",
        Service::status(1, base::Json::array({{{"id", 5}, {"parentid", 0}, {"categoryname", "硕士"}}})));
    auto form = openForm(7);
    ASSERT_TRUE(tap(row(*form, 3)));
    ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
    ASSERT_TRUE(tap(text("硕士", top()->view().get())));
    // The bar belongs to the screen on top, so this right button confirms the chooser; the same
    // expression in tapSave() saves the form.
    ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    advance(0.5);
    ASSERT_EQ(top(), form.get());
    EXPECT_EQ(shown(*form, 3), "硕士");
    const size_t start = mark();
    tapSave();
    const auto saves = sent(start, "edit_resume_baseinfo");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].field("education"), "5");
    EXPECT_EQ(saves[0].field("education_cn"), "硕士");
}

TEST_F(BasicInformationTest, RefusedSaveKeepsTheEntriesAndASaveBeforeTheFormIsIgnored) {
    scriptBoth(Service::status(1, person()), Service::status(0, nullptr, "保存失败"));
    // "保存" while the form is still loading: nothing to send.
    auto early = ui::make<InfoViewController>();
    early->setPid(7);
    // Pushed directly instead of through open(), so that the button can be pressed before the load
    // has been answered.
    stack_->pushAndDisplayViewController(early);
    size_t start = mark();
    pressBarButton();
    advance(0.5);
    // The load itself may or may not fall after the mark, so one request is allowed, and the loop
    // below makes sure that it is a "get".
    EXPECT_TRUE(sent(start, "edit_resume_baseinfo").size() <= 1u);
    for (const auto& r : sent(start, "edit_resume_baseinfo")) EXPECT_EQ(r.act, "get");
    stack_->dismissViewController();
    advance(0.5);

    auto form = openForm(7);
    ASSERT_TRUE(tap(field("王芳")));
    // Typing adds to the end of the loaded name, which makes "王芳娜". The refused save must leave
    // both this edit and the untouched education row standing.
    type("娜");
    start = mark();
    tapSave();
    EXPECT_EQ(sent(start, "edit_resume_baseinfo").size(), 1u);
    EXPECT_EQ(alertMessage(), "保存失败");
    answerAlert("确定");
    EXPECT_EQ(top(), form.get());
    EXPECT_EQ(shown(*form, 0), "王芳娜");
    EXPECT_EQ(shown(*form, 3), "本科");
}

// Only the service's answer builds the rows: stored data, or none stored yet (a new member's personal
// data), which leaves them to fill in. A load that brought nothing back builds none: the failed notice
// shows, "保存" sends nothing, and the notice loads again.
TEST_F(BasicInformationTest, RowsStandOnlyOnTheServicesAnswer) {
    struct Case {
        const char* name;
        Service get;
        bool built;
    };
    // Status 1 without data still counts as an answer and builds empty rows. A refusal and a
    // missing reply both leave the form without rows.
    const std::vector<Case> cases = {
        {"nothing stored", Service::status(1, nullptr), true},
        {"refused", Service::status(0, nullptr, "请先登录"), false},
        {"no reply", Service::noReply(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scriptBoth(c.get, Service::status(1));
        size_t start = mark();
        auto form = openForm(0);
        while (alert()) answerAlert("确定");
        EXPECT_EQ(row(*form, 0) != nullptr, c.built);
        EXPECT_EQ(shows(frame::kLoadFailedText, form->view().get()), !c.built);
        if (c.built) {
            EXPECT_EQ(shown(*form, 0), "");
            EXPECT_EQ(shown(*form, 3), "请选择学历");
        } else {
            tapSave();
            EXPECT_EQ(alertMessage(), frame::kLoadFirstText);
            answerAlert("确定");
            EXPECT_EQ(sent(start, "pre_user_info").size(), 1u);  // the load alone
            // The good answer has to be scripted before the notice is tapped, as the tap loads at
            // once. The mark dates from before opening, so the count then rises from one to two.
            scriptBoth(Service::status(1, person()), Service::status(1));
            ASSERT_TRUE(tap(frame::kLoadFailedText));
            EXPECT_FALSE(shows(frame::kLoadFailedText, form->view().get()));
            EXPECT_EQ(shown(*form, 0), "王芳");
            EXPECT_EQ(sent(start, "pre_user_info").size(), 2u);
        }
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(BasicInformationTest, KeyboardNoticesAfterTheFormWentReachNothing) {
    scriptBoth(Service::status(1, person()), Service::status(1));
    {
        // The inner scope ends this reference to the form, so nothing in the test keeps it alive
        // when the keyboard shows again for the second form.
        auto form = openForm(7);
        ASSERT_TRUE(tap(field("王芳")));
        stack_->dismissViewController();
        advance(0.5);
    }
    // The form is released; a keyboard showing for another form must not reach it.
    auto other = openForm(7);
    ASSERT_TRUE(tap(field("0571-1234")));
    base::NotificationCenter::defaultCenter().post(ui::kKeyboardWillShowNotification);
    advance(0.5);
    EXPECT_EQ(top(), other.get());
}

}  // namespace
}  // namespace resumetest
