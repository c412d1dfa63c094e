// Step one of creating a resume: the checks of "下一步" in their order, the prefill, and the hand-over
// to step two.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "frame/MutableMenuViewController.h"
#include "resume/CreateResume2ViewController.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeScreens.h"
#include "support/ScreenReading.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Fills in the first page of a new resume as a person would and checks the alert, the record or
// the prefill that results. Entries says which rows to fill, enter() works through them on the
// open screen, and a tap on "下一步" either alerts or puts step two in the page's place. Every code
// list gets the same scripted answer unless a test replaces it. The user's profile flag is shared
// between the screens: it decides whether the page loads a stored record, and going on to step two
// sets it, so a test that opens the page again has to put it back.
base::Json codes() {
    // Index 0 is "一年" with code 3 and index 1 is "三年" with code 4. All lists share these entries,
    // so education and major show years as their names; only the codes matter to the checks.
    return base::Json::array({{{"id", 3}, {"parentid", 0}, {"categoryname", "一年"}},
                              {{"id", 4}, {"parentid", 0}, {"categoryname", "三年"}}});
}

// What a person enters; an empty text leaves the row alone.
struct Entries {
    // The defaults are a complete set that passes all checks, so a case need only spoil one of
    // them. The order of the fields matters too: some cases fill the struct by position, with two
    // texts, five switches and two more texts.
    std::string name = "王芳";
    std::string sex = "女";
    bool birthdate = true;
    bool experience = true;
    bool residence = true;
    bool education = true;
    bool major = true;
    std::string phone = "13812345678";
    std::string email = "anna@example.com";
};

// A failed ASSERT in the void helpers ends only that helper, and the calling test goes on with a
// half-filled page, so the first failure reported is the one to look at.
class StepOneTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        service.on("classify", Service::status(1, codes()));
    }
    std::shared_ptr<CreateResumeViewController> openStep() {
        return open(ui::make<CreateResumeViewController>());
    }
    // The field is found by its placeholder. It is emptied before the tap because typing adds to
    // the text already there, and the return key at the end puts the keyboard away, so the form is
    // back at rest for the next row.
    void typeInto(const std::string& placeholder, const std::string& text) {
        ui::TextField* f = field(placeholder);
        ASSERT_NE(f, nullptr);
        f->setText("");
        tap(f);
        type(text);
        pressReturn();
    }
    // Picks the option of the single-choice list opened by the row.
    void pick(const std::string& row, const std::string& option) {
        // The row is found by the text it shows now, so passing the placeholder works only while
        // nothing has been chosen in it.
        ASSERT_TRUE(tap(row));
        ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr) << row;
        ASSERT_TRUE(tap(text(option, top()->view().get())));
        // Tapping an option only marks it; the chooser's bar button confirms it, and the half
        // second lets the page come back on top.
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
    }
    // Goes down the page row by row, and the order counts: the test of the hand-over compares the
    // code list requests in the order in which they were made here.
    void enter(CreateResumeViewController& step, const Entries& e) {
        if (!e.name.empty()) typeInto("请输入姓名", e.name);
        if (!e.sex.empty()) ASSERT_TRUE(tap(text(e.sex, step.view().get())));
        if (e.birthdate) {
            ASSERT_TRUE(tap("请选择出生日期"));
            ASSERT_NE(datePickerShown(), nullptr);
            // This day reaches the record as "1990-05-01", with month and day padded to two
            // digits. The tap beside the picker then closes it, so that the rows below can be
            // reached.
            chooseDate(*datePickerShown(), {1990, 5, 1});
            tapBesideDatePicker();
        }
        if (e.experience) pick("请选择工作年限", "三年");
        if (e.residence) {
            // The mark stands before the tap, as the picker asks for its table while opening.
            // Comparing with a list of one also fails if the table is requested twice.
            const size_t asked = mark();
            ASSERT_TRUE(tap("请选择现居住地"));
            auto* menu = dynamic_cast<MutableMenuViewController*>(top());
            ASSERT_NE(menu, nullptr);
            // The picker lists the districts' code table.
            std::vector<std::string> tables;
            for (const RecordedRequest& r : sent(asked, "classify"))
                tables.push_back(r.field("categorytype").value_or(""));
            EXPECT_EQ(tables, std::vector<std::string>{"district"});
            // The choice is handed to the page through its callback instead of being tapped in the
            // picker, so the picker is still open and has to be dismissed by hand. The code 42 is
            // what the record later holds as the residence.
            step.MutableMenuSelectedThis(42, "西湖区");
            stack_->dismissViewController();
            advance(0.5);
        }
        // "一年" gives education the code 3 and "三年" gives the major the code 4, so a mix-up of the
        // two rows would show in the record.
        if (e.education) pick("请选择学历", "一年");
        if (e.major) pick("请选择专业", "三年");
        if (!e.phone.empty()) typeInto("请输入联系电话", e.phone);
        if (!e.email.empty()) typeInto("请输入联系邮箱", e.email);
    }
};

TEST_F(StepOneTest, NextAlertsTheFirstMissingOrWrongEntry) {
    struct Case {
        const char* name;
        std::function<void(Entries&)> change;
        std::string alert;
    };
    // The first two cases fix the order: with everything missing the sex is asked for first, and
    // with sex and name given the birth date is next. The others spoil one entry of a complete
    // set, so only its own alert can appear. The two numbers with a wrong second digit have the
    // full eleven digits, which separates that rule from the one on length.
    const std::vector<Case> cases = {
        {"nothing entered",
         [](Entries& e) { e = Entries{"", "", false, false, false, false, false, "", ""}; }, "请选择性别"},
        {"sex and name only",
         [](Entries& e) { e = Entries{"王芳", "男", false, false, false, false, false, "", ""}; },
         "出生日期不能为空"},
        {"no name", [](Entries& e) { e.name = ""; }, "姓名不能为空"},
        {"no work experience", [](Entries& e) { e.experience = false; }, "工作年限不能为空"},
        {"no residence", [](Entries& e) { e.residence = false; }, "现居住地不能为空"},
        {"no education", [](Entries& e) { e.education = false; }, "请选择学历"},
        {"no major", [](Entries& e) { e.major = false; }, "请选择专业"},
        {"no phone", [](Entries& e) { e.phone = ""; }, "联系电话不能为空"},
        {"no e-mail", [](Entries& e) { e.email = ""; }, "联系邮箱不能为空"},
        {"second digit 2", [](Entries& e) { e.phone = "12812345678"; }, "请输入正确的手机号"},
        {"second digit 6", [](Entries& e) { e.phone = "16812345678"; }, "请输入正确的手机号"},
        {"ten digits", [](Entries& e) { e.phone = "1381234567"; }, "请输入正确的手机号"},
        {"twelve digits", [](Entries& e) { e.phone = "138123456789"; }, "请输入正确的手机号"},
        {"e-mail without @", [](Entries& e) { e.email = "annaexample.com"; }, "请输入正确的邮箱"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto step = openStep();
        Entries entries;
        c.change(entries);
        enter(*step, entries);
        const size_t start = mark();
        ASSERT_TRUE(tap(text("下一步", step->view().get())));
        EXPECT_EQ(alertMessage(), c.alert);
        answerAlert("确定");
        EXPECT_EQ(top(), step.get());
        // A failed check sends no request of any kind, and the profile flag stays off, so the next
        // pass opens an empty page again.
        EXPECT_TRUE(receivedSince(start).empty());
        EXPECT_FALSE(profile());
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(StepOneTest, NextHandsTheRecordToStepTwoInItsPlace) {
    for (const char* sex : {"男", "女"}) {
        SCOPED_TRACE(sex);
        auto step = openStep();
        Entries entries;
        entries.sex = sex;
        // Together with the default number these two let second digits 3, 4 and 8 through, the
        // counterpart of the refused 2 and 6 in the test above.
        entries.phone = std::string(sex) == "男" ? "14700000000" : "18912345678";
        const size_t opened = mark();
        enter(*step, entries);
        std::vector<std::string> tables;
        for (const auto& r : sent(opened, "classify")) {
            const std::string table = r.field("categorytype").value_or("?");
            // The district table is left out because enter() has checked it already. The others
            // must ask for parent 0, the top level of their list.
            if (table != "district") tables.push_back(table + " " + r.field("parentid").value_or("?"));
        }
        EXPECT_EQ(tables, (std::vector<std::string>{"QS_experience 0", "QS_education 0", "QS_major 0"}));
        ASSERT_TRUE(tap(text("下一步", step->view().get())));
        EXPECT_EQ(alertMessage(), "");
        auto* next = dynamic_cast<CreateResume2ViewController*>(top());
        ASSERT_NE(next, nullptr);
        ASSERT_TRUE(next->resume().has_value());
        const T_Resume& r = *next->resume();
        EXPECT_EQ(r.fullname, "王芳");
        // The record holds the sex both as a code, 1 for "男" and 2 for "女", and as the text of the
        // button.
        EXPECT_EQ(r.sex, std::string(sex) == "男" ? 1 : 2);
        EXPECT_EQ(r.sex_cn, sex);
        EXPECT_EQ(r.birthdate, "1990-05-01");
        EXPECT_EQ(r.experience, 4);
        EXPECT_EQ(r.experience_cn, "三年");
        EXPECT_EQ(r.residence, 42);
        EXPECT_EQ(r.residence_cn, "西湖区");
        EXPECT_EQ(r.education, 3);
        EXPECT_EQ(r.education_cn, "一年");
        EXPECT_EQ(r.major, 4);
        EXPECT_EQ(r.telephone, entries.phone);
        EXPECT_EQ(r.email, "anna@example.com");
        // Step one left the stack; its profile flag is set already.
        EXPECT_EQ(stack_->controllers().size(), 2u);
        EXPECT_TRUE(profile());
        EXPECT_EQ(testsupport::barTitle(*stack_), "创建简历");
        stack_->dismissViewController();
        advance(0.5);
        EXPECT_EQ(top(), root.get());
        // Going on has set the flag, and a page opened with it set loads a stored record. Without
        // this reset the second pass would not start from an empty form.
        auto user = *InitData::getUser();
        user.profile = false;
        InitData::setUser(user);
    }
}

TEST_F(StepOneTest, PrefillOnlyForAPersonWithAResume) {
    // The record has no major on purpose: that row must keep its placeholder, and "下一步" must still
    // ask for it.
    service.on("create_resume", "get",
               Service::status(1, {{"id", 77},
                                   {"realname", "王芳"},
                                   {"sex", 2},
                                   {"sex_cn", "女"},
                                   {"birthdate", "1990-05-01"},
                                   {"experience", 4},
                                   {"experience_cn", "三年"},
                                   {"residence", "西湖区"},
                                   {"education", 3},
                                   {"education_cn", "本科"},
                                   {"telephone", "13812345678"},
                                   {"email", "anna@example.com"}}));
    // Without a resume: nothing is asked and every row shows its placeholder.
    size_t start = mark();
    auto blank = openStep();
    EXPECT_TRUE(sent(start, "create_resume").empty());
    for (const char* placeholder :
         {"请选择出生日期", "请选择工作年限", "请选择现居住地", "请选择学历", "请选择专业"})
        EXPECT_TRUE(shows(placeholder, blank->view().get())) << placeholder;
    EXPECT_FALSE(sexButton(*blank, "男")->isSelected() || sexButton(*blank, "女")->isSelected());
    stack_->dismissViewController();
    advance(0.5);

    // The flag has to be stored before the page is made, since the page decides on opening whether
    // to ask for a record.
    auto user = *InitData::getUser();
    user.profile = true;
    InitData::setUser(user);
    start = mark();
    auto step = openStep();
    const auto asked = sent(start, "create_resume");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].act, "get");
    EXPECT_EQ(asked[0].field("username"), "anna");
    EXPECT_EQ(static_cast<ui::TextField*>(personalRow(*step, 0))->text(), "王芳");
    EXPECT_TRUE(sexButton(*step, "女")->isSelected());
    EXPECT_FALSE(sexButton(*step, "男")->isSelected());
    // Holds the rows 2 to 6, so row 2 is compared with entry 0 and row 6 with entry 4, the
    // placeholder of the missing major.
    const std::vector<std::string> shown = {"1990-05-01", "三年", "西湖区", "本科", "请选择专业"};
    for (int row = 2; row <= 6; ++row)
        EXPECT_EQ(static_cast<ui::Label*>(personalRow(*step, row))->text(), shown[row - 2]) << row;
    // A choice row keeps the code of its value in the label's tag, here 4 for "三年"; the text alone
    // would not show that the code was loaded.
    EXPECT_EQ(personalRow(*step, 3)->tag(), 4);
    EXPECT_EQ(static_cast<ui::TextField*>(personalRow(*step, 7))->text(), "13812345678");

    // The major still missing is asked for; once chosen, the loaded record goes on with its id.
    ASSERT_TRUE(tap(text("下一步", step->view().get())));
    EXPECT_EQ(alertMessage(), "请选择专业");
    answerAlert("确定");
    pick("请选择专业", "一年");
    ASSERT_TRUE(tap(text("下一步", step->view().get())));
    auto* next = dynamic_cast<CreateResume2ViewController*>(top());
    ASSERT_NE(next, nullptr);
    // Id 77 comes from the loaded record, which shows that the page completes that record and does
    // not start a new one.
    EXPECT_EQ(next->resume()->ID, 77);
    EXPECT_EQ(next->resume()->major_cn, "一年");
    EXPECT_EQ(next->resume()->sex, 2);
}

TEST_F(StepOneTest, TheClearButtonEmptiesItsField) {
    auto step = openStep();
    typeInto("请输入联系电话", "13812345678");
    auto* phone = static_cast<ui::TextField*>(personalRow(*step, 7));
    ui::View* clear = nullptr;
    // The clear button is known only as the button that shares the phone field's parent view, so a
    // second button in that row would change which one is tapped here.
    for (const auto& v : phone->superview()->subviews()) {
        if (dynamic_cast<ui::Button*>(v.get())) clear = v.get();
    }
    ASSERT_TRUE(tap(clear));
    EXPECT_EQ(phone->text(), "");
    EXPECT_EQ(static_cast<ui::TextField*>(personalRow(*step, 0))->text(), "");
}

TEST_F(StepOneTest, AChoiceOutsideTheListOrFromNoListChangesNothing) {
    auto step = openStep();
    auto* experience = static_cast<ui::Label*>(personalRow(*step, 3));
    // A code list that cannot be fetched: no chooser opens, the service's word is shown once, and the
    // row is as it was.
    service.on("classify", Service::status(0, nullptr, "代码表不存在"));
    // The list is requested when the row is tapped, so the refusal has to be scripted before this,
    // and a good answer before the next tap.
    ASSERT_TRUE(tap(experience));
    EXPECT_EQ(top(), step.get());
    EXPECT_EQ(alertMessage(), "代码表不存在");
    answerAlert("确定");
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(experience->text(), "请选择工作年限");
    // An index the list does not have.
    service.on("classify", Service::status(1, codes()));
    // Opening the chooser makes the page fetch its list, and dismissing it picks nothing. The list
    // stays with the page, so selectIndex can be called on it directly afterwards.
    ASSERT_TRUE(tap(experience));
    stack_->dismissViewController();
    advance(0.5);
    // The list has two entries: -1 lies below it, 2 is the first index past its end and 7 is far
    // beyond. Text and tag must both stay as they were.
    for (int index : {-1, 2, 7}) step->selectIndex(index);
    EXPECT_EQ(experience->text(), "请选择工作年限");
    EXPECT_EQ(experience->tag(), 0);
    step->selectIndex(1);
    EXPECT_EQ(experience->text(), "三年");
}

TEST_F(StepOneTest, TheKeyboardMovesTheFormOnlyWhileTheScreenLives) {
    auto step = openStep();
    // The container of the rows: the one around the name's row.
    const auto rows = [](CreateResumeViewController& screen) {
        // The name field sits in its row and the row in the container, hence two steps up.
        ui::View* name = personalRow(screen, 0);
        return name ? name->superview()->superview() : nullptr;
    };
    ASSERT_NE(rows(*step), nullptr);
    const double rest = rows(*step)->frame().y();
    EXPECT_EQ(rest, 30);
    // Editing the e-mail must lift the container, so its y falls below the 30 it has at rest; the
    // return key brings it back to exactly that value.
    tap(field("请输入联系邮箱"));
    advance(0.5);
    EXPECT_LT(rows(*step)->frame().y(), rest);
    pressReturn();
    advance(0.5);
    EXPECT_EQ(rows(*step)->frame().y(), rest);
    // A screen gone stops hearing the keyboard: nothing breaks when it shows again.
    std::weak_ptr<CreateResumeViewController> gone = step;
    stack_->dismissViewController();
    // The test's own reference has to go as well. The weak pointer can then expire only if neither
    // the stack nor the keyboard observation keeps the page alive.
    step.reset();
    advance(0.5);
    EXPECT_TRUE(gone.expired());
    auto other = openStep();
    tap(field("请输入联系邮箱"));
    advance(0.5);
    pressReturn();
    advance(0.5);
    EXPECT_EQ(rows(*other)->frame().y(), rest);
}

}  // namespace
}  // namespace resumetest
