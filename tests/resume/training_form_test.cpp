// The training entry form: its editor's title, the content checked after the walk, and what a save
// sends for a new and a handed entry.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "resume/AchievementViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/TrainViewController.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace resumetest {
namespace {

// Drives the training entry form through its own widgets and checks what reaches the
// edit_resume_training service. The shared set-up gives a current resume id and a reply that
// accepts the entry. The content is not typed on the form itself, so writeContent walks to the
// description editor and back. One test starts from an empty form and is stopped once by the
// missing content; the other hands over a filled entry before the form opens. Requests are read
// from a mark taken before the press, so earlier traffic does not count.
class TrainingFormTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        InitData::setPid(7);
        service.on("edit_resume_training", Service::status(1, base::Json::object()));
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void writeContent(TrainViewController& form, const std::string& text) {
        ASSERT_TRUE(tap(labelBeside(form, "培训内容")));
        ASSERT_NE(dynamic_cast<AchievementViewController*>(top()), nullptr);
        EXPECT_EQ(testsupport::barTitle(*stack_), "培训描述");
        // The text goes in through the form's own callback, not through typing in the editor.
        form.achievementScanf(text);
        stack_->dismissViewController();
        advance(0.5);
        ASSERT_EQ(top(), &form);
    }
};

TEST_F(TrainingFormTest, NewEntryNeedsItsContentAndIsAdded) {
    auto form = open(ui::make<TrainViewController>());
    EXPECT_EQ(testsupport::barTitle(*stack_), "添加培训经历");
    ASSERT_TRUE(tap(labelBeside(*form, "开始时间")));
    ASSERT_NE(datePickerShown(), nullptr);
    chooseDate(*datePickerShown(), {2012, 5, 1});
    tapBesideDatePicker();
    fieldBeside("培训机构", form->view().get())->setText("新东方");
    fieldBeside("培训课程", form->view().get())->setText("英语");
    size_t from = mark();
    pressBarButton();
    advance(0.5);
    EXPECT_EQ(alertMessage(), "请输入培训内容");
    answerAlert("确定");
    EXPECT_TRUE(sent(from, "edit_resume_training").empty());
    writeContent(*form, "口语");
    // The counter counts characters, not bytes: 口语 is six bytes in UTF-8 but reads as 2.
    EXPECT_EQ(labelBeside(*form, "培训内容")->text(), "已输入2字");
    from = mark();
    pressBarButton();
    advance(0.5);
    const auto got = sent(from, "edit_resume_training");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "add");
    // No end date was chosen, so the entry runs to date: todate is "1" and endtime is left out,
    // not sent empty.
    EXPECT_EQ(got[0].field("todate"), "1");
    EXPECT_EQ(got[0].field("endtime"), std::nullopt);
    EXPECT_EQ(got[0].field("agency"), "新东方");
    EXPECT_EQ(got[0].field("course"), "英语");
    EXPECT_EQ(got[0].field("description"), "口语");
    EXPECT_NE(top(), form.get());
}

TEST_F(TrainingFormTest, HandedEntryIsSavedByItsId) {
    auto form = ui::make<TrainViewController>();
    form->setTrain(T_Training{.ID = 5,
                              .starttime = "2010-9",
                              .endtime = "2011-1",
                              .agency = "新东方",
                              .course = "英语",
                              .description = "口语"});
    open(form);
    EXPECT_EQ(labelBeside(*form, "培训内容")->text(), "已输入2字");
    const size_t from = mark();
    pressBarButton();
    advance(0.5);
    const auto got = sent(from, "edit_resume_training");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].act, "save");
    // The numeric ID 5 goes out as the text "5" under tid, and the act turns from add to save.
    EXPECT_EQ(got[0].field("tid"), "5");
    EXPECT_EQ(got[0].field("endtime"), "2011-1");
    EXPECT_EQ(got[0].field("description"), "口语");
}

}  // namespace
}  // namespace resumetest
