// The education entry form: the checking walk, what a save sends for a new and a handed entry, and
// what follows the service's answer.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/EduViewController.h"
#include "resume/EducationViewController.h"
#include "resume/ResumeScreens.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Drives the education entry form by taps and typing against scripted service replies, and judges
// it by the alerts shown, the screen on top of the stack and the requests recorded. The helpers
// fill the rows in the order in which the form checks them. One test stops the filling before one
// required row at a time; the other saves a new or a handed entry and checks what was sent and
// whether the form closed. Both take a mark before saving, so that only later requests count.
class EducationFormTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        InitData::setPid(7);
        // The one level on offer has id 5, which is why a new entry is expected to send education
        // 5 along with the title 硕士.
        service.on(
            "classify",
            Service::status(1, base::Json::array({{{"id", 5}, {"parentid", 0}, {"categoryname", "硕士"}}})));
    }
    std::shared_ptr<EducationViewController> openForm(
        const std::optional<T_Education>& entry = std::nullopt) {
        auto form = ui::make<EducationViewController>();
        if (entry) form->setEducation(*entry);
        return open(form);
    }
    void pickDate(EducationViewController&, ui::Label* row, const ui::DatePicker::Day& day) {
        ASSERT_TRUE(tap(row));
        ASSERT_NE(datePickerShown(), nullptr);
        chooseDate(*datePickerShown(), day);
        tapBesideDatePicker();
    }
    void typeInto(ui::TextField* field, const std::string& text) {
        ASSERT_TRUE(tap(field));
        type(text);
        pressReturn();
    }
    void chooseLevel(EducationViewController& form) {
        ASSERT_TRUE(tap(labelBeside(form, "学    历")));
        ASSERT_NE(dynamic_cast<EduViewController*>(top()), nullptr);
        ASSERT_TRUE(tap(text("硕士", top()->view().get())));
        // The chooser's bar button confirms the level; the wait then lets the form come back to
        // the top before the next row is filled.
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
        advance(0.5);
        ASSERT_EQ(top(), &form);
    }
    void tapSave() {
        ASSERT_FALSE(stack_->getRightBtn().empty());
        ASSERT_TRUE(tap(stack_->getRightBtn().at(0).get()));
    }
    // Fills the rows up to (not including) `upTo`.
    void fill(EducationViewController& form, int upTo) {
        // Row 1, the end time, is never filled here, so 1 and 2 give the same form. With 3 the
        // start and the school are set, 4 adds the level and 5 the major; the end time left alone
        // is what a save sends as todate 1.
        if (upTo > 0) pickDate(form, labelBeside(form, "开始时间"), {2010, 9, 1});
        if (upTo > 2) typeInto(fieldBeside("学    校", form.view().get()), "一中");
        if (upTo > 3) chooseLevel(form);
        if (upTo > 4) typeInto(fieldBeside("专    业", form.view().get()), "数学");
    }
};

TEST_F(EducationFormTest, FirstEmptyRowIsAlertedAndNothingSent) {
    struct Case {
        int filled;
        std::string alert;
    };
    // Each count stops just before the row named in the alert: with 3, start and school are filled
    // and the level is the first gap. No case stops at the end time, since an entry without one
    // can be saved.
    for (const Case& c :
         std::vector<Case>{{0, "请选择开始时间"}, {1, "请输入学校"}, {3, "请选择学历"}, {4, "请输入专业"}}) {
        SCOPED_TRACE(c.alert);
        auto form = openForm();
        EXPECT_EQ(testsupport::barTitle(*stack_), "教育经历");
        fill(*form, c.filled);
        const size_t from = mark();
        tapSave();
        advance(0.5);
        EXPECT_EQ(alertMessage(), c.alert);
        answerAlert("确定");
        EXPECT_TRUE(sent(from, "edit_resume_education").empty());
        EXPECT_EQ(top(), form.get());
        stack_->dismissViewController();
        advance(0.5);
    }
}

TEST_F(EducationFormTest, SaveSendsTheEntryAndClosesOnlyWhenTaken) {
    struct Case {
        const char* name;
        std::optional<T_Education> handed;
        Service reply;
        bool popped;
        std::string alert;  // "-": the transport's own
        std::vector<std::pair<std::string, std::string>> fields;
    };
    const T_Education handed{.ID = 31,
                             .starttime = "2010-9",
                             .endtime = "2012-7",
                             .school = "二中",
                             .speciality = "物理",
                             .education = 5,
                             .education_cn = "硕士"};
    const std::vector<Case> cases = {
        {"new, until now",
         std::nullopt,
         Service::status(1, base::Json::object()),
         true,
         "",
         {{"act", "add"},
          {"todate", "1"},
          {"school", "一中"},
          {"education", "5"},
          {"education_cn", "硕士"},
          {"speciality", "数学"}}},
        {"handed, refused",
         handed,
         Service::status(0, nullptr, "结束时间不能早于开始时间"),
         false,
         "结束时间不能早于开始时间",
         {{"act", "save"}, {"eid", "31"}, {"endtime", "2012-7"}, {"school", "二中"}, {"speciality", "物理"}}},
        {"handed, refused without a word", handed, Service::status(0), false, "保存失败", {{"act", "save"}}},
        {"handed, no reply", handed, Service::noReply(), false, "-", {{"act", "save"}, {"eid", "31"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("edit_resume_education", c.reply);
        auto form = openForm(c.handed);
        if (!c.handed) fill(*form, 5);
        const size_t from = mark();
        pressBarButton();
        pressBarButton();  // a second "保存" while the first save runs sends nothing
        advance(0.5);
        const auto got = sent(from, "edit_resume_education");
        // Ends the test before got[0] is read from an empty list; a count of 1 also shows that the
        // second press sent nothing.
        ASSERT_EQ(got.size(), 1u);
        for (const auto& [key, value] : c.fields) EXPECT_EQ(got[0].field(key), value) << key;
        // A missing field equals std::nullopt, while one sent with an empty value would not, so
        // endtime has to be left out altogether.
        if (!c.handed) EXPECT_EQ(got[0].field("endtime"), std::nullopt);
        if (c.alert != "-") EXPECT_EQ(alertMessage(), c.alert);
        if (!alertMessage().empty()) answerAlert("确定");
        EXPECT_EQ(top() == form.get(), !c.popped);
        // A case that keeps the form open must have a handed entry, because c.handed is
        // dereferenced below.
        if (!c.popped) {
            // Every entry stays.
            EXPECT_EQ(fieldBeside("学    校", form->view().get())->text(), c.handed->school);
            EXPECT_EQ(labelBeside(*form, "开始时间")->text(), c.handed->starttime);
            stack_->dismissViewController();
            advance(0.5);
        }
    }
}

}  // namespace
}  // namespace resumetest
