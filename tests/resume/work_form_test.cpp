// The work entry form: the duties checked after the walk, their count, and what a save sends.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resume/AchievementViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/WordViewController.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace resumetest {
namespace {

// Drives the work entry form through taps, typed text and the bar button, then reads the requests
// that reached the scripted service. A test opens a form, fills its rows and duties, takes a mark
// just before pressing the bar button, and looks at what was sent after that mark. The filling
// helpers finish by asserting that the form is on top again, so they can be called one after
// another on the same form.
class WorkFormTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        InitData::setPid(7);
    }
    std::shared_ptr<WordViewController> openForm(const std::optional<T_Work>& entry = std::nullopt) {
        auto form = ui::make<WordViewController>();
        if (entry) form->setWork(*entry);
        return open(form);
    }
    // Leaves the duties and the end of the period untouched, so a save straight after this is
    // still short of the duties. A failed ASSERT returns from this helper but does not stop the
    // calling test.
    void fillRows(WordViewController& form) {
        ASSERT_TRUE(tap(labelBeside(form, "开始时间")));
        ASSERT_NE(datePickerShown(), nullptr);
        chooseDate(*datePickerShown(), {2011, 3, 1});
        tapBesideDatePicker();
        ASSERT_TRUE(tap(fieldBeside("公    司", form.view().get())));
        type("华兴");
        pressReturn();
        ASSERT_TRUE(tap(labelBeside(form, "职    位")));
        // The position is handed to the form directly instead of being picked, so the screen
        // opened by the tap has to be dismissed here and given time to leave.
        form.MutableMenuSelectedThis(12, "工程师");
        stack_->dismissViewController();
        advance(0.5);
        ASSERT_EQ(top(), &form);
    }
    void writeDuties(WordViewController& form, const std::string& text) {
        ASSERT_TRUE(tap(labelBeside(form, "工作职责")));
        ASSERT_NE(dynamic_cast<AchievementViewController*>(top()), nullptr);
        // The editor is opened but not typed into; the text reaches the form through this call,
        // and a second call replaces the earlier duties.
        form.achievementScanf(text);
        stack_->dismissViewController();
        advance(0.5);
        ASSERT_EQ(top(), &form);
    }
};

TEST_F(WorkFormTest, DutiesAreRequiredCountedAndSentWithThePositionName) {
    service.on("edit_resume_work", Service::status(1, base::Json::object()));
    auto form = openForm();
    EXPECT_EQ(testsupport::barTitle(*stack_), "添加工作经历");
    fillRows(*form);
    size_t from = mark();
    pressBarButton();
    advance(0.5);
    EXPECT_EQ(alertMessage(), "请输入工作职责");
    answerAlert("确定");
    EXPECT_TRUE(sent(from, "edit_resume_work").empty());

    struct Case {
        std::string text;
        std::string shown;
    };
    // A character outside the basic plane counts two.
    for (const Case& c :
         std::vector<Case>{{"负责后端开发", "已输入6字"}, {"ab\xF0\x9F\x98\x80", "已输入4字"}}) {
        writeDuties(*form, c.text);
        // Six Chinese characters take 18 bytes yet count 6; two letters and one emoji take 6 bytes
        // yet count 2 + 2 = 4, so a count of bytes would fail both cases.
        EXPECT_EQ(labelBeside(*form, "工作职责")->text(), c.shown);
    }
    // A new entry: sent to be added, without an id.
    from = mark();
    pressBarButton();
    advance(0.5);
    const auto got = sent(from, "edit_resume_work");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "add");
    EXPECT_EQ(got[0].field("wid"), std::nullopt);
    EXPECT_EQ(got[0].field("todate"), "1");
    EXPECT_EQ(got[0].field("companyname"), "华兴");
    EXPECT_EQ(got[0].field("jobs"), "工程师");
    EXPECT_EQ(got[0].field("achievements"), "ab\xF0\x9F\x98\x80");
    // The local pointer still owns the form, so its address cannot have been reused by another
    // screen.
    EXPECT_NE(top(), form.get());
}

TEST_F(WorkFormTest, HandedEntryIsSavedByItsIdOrKeptWhenRefused) {
    const T_Work handed{.ID = 8,
                        .starttime = "2010-9",
                        .endtime = "2012-7",
                        .companyName = "华兴",
                        .jobs = "工程师",
                        .achievements = ""};
    struct Case {
        const char* name;
        Service reply;
        bool popped;
    };
    for (const Case& c :
         std::vector<Case>{{"refused", Service::status(0, nullptr, "结束时间不能早于开始时间"), false},
                           {"done", Service::status(1, base::Json::object()), true}}) {
        SCOPED_TRACE(c.name);
        service.on("edit_resume_work", c.reply);
        auto form = openForm(handed);
        EXPECT_EQ(labelBeside(*form, "工作职责")->text(), "已输入0字");
        writeDuties(*form, "写代码");
        const size_t from = mark();
        // Two presses with no time passed between them must still give one request, as the size
        // check below demands.
        pressBarButton();
        pressBarButton();
        advance(0.5);
        const auto got = sent(from, "edit_resume_work");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].act, "save");
        EXPECT_EQ(got[0].field("wid"), "8");
        EXPECT_EQ(got[0].field("endtime"), "2012-7");
        EXPECT_EQ(top() == form.get(), !c.popped);
        if (!c.popped) {
            EXPECT_EQ(alertMessage(), "结束时间不能早于开始时间");
            answerAlert("确定");
            // The duties are kept: the editor opens with them.
            ASSERT_TRUE(tap(labelBeside(*form, "工作职责")));
            auto* editor = dynamic_cast<AchievementViewController*>(top());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(testsupport::findIn<ui::TextView>(editor->view().get())->text(), "写代码");
            // The first dismissal closes the editor and the second the form, so the next case does
            // not start on top of this one.
            stack_->dismissViewController();
            advance(0.5);
            stack_->dismissViewController();
            advance(0.5);
        }
    }
}

}  // namespace
}  // namespace resumetest
