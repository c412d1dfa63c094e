// A date picker opened again on a row that shows a chosen day starts at that day, not today: the
// section entries' start and end, and the birth date of a new resume.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/InitData.h"
#include "resume/CreateResumeViewController.h"
#include "resume/ResumeScreens.h"
#include "resume/WordViewController.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"

namespace resumetest {
namespace {

class DatePickerReopenTest : public ResumeScreenTest {
  protected:
    void SetUp() override {
        ResumeScreenTest::SetUp();
        InitData::setPid(7);
    }
    std::string shownDay(const ui::DatePicker* picker) const {
        return picker ? InitData::stringFromUserDate(static_cast<int64_t>(picker->date())) : "no picker";
    }
};

TEST_F(DatePickerReopenTest, APickerReopensAtTheDayChosenBefore) {
    struct Case {
        const char* what;
        std::function<ui::ViewControllerPtr()> open;
        std::function<ui::View*(ui::ViewController&)> row;
    };
    // Each picker closes by a tap on its cover.
    const std::vector<Case> cases = {
        {"work start", [] { return ui::make<WordViewController>(); },
         [](ui::ViewController& s) -> ui::View* { return labelBeside(s, "开始时间"); }},
        {"work end", [] { return ui::make<WordViewController>(); },
         [](ui::ViewController& s) -> ui::View* { return labelBeside(s, "结束时间"); }},
        {"birth date of a new resume", [] { return ui::make<CreateResumeViewController>(); },
         [this](ui::ViewController& s) { return text("请选择出生日期", s.view().get()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = open(c.open());
        ui::View* row = c.row(*screen);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(tap(row));
        ASSERT_NE(datePickerShown(), nullptr);
        chooseDate(*datePickerShown(), {2011, 3, 14});
        tapBesideDatePicker();
        EXPECT_TRUE(shows("2011-03-14", screen->view().get()));
        // Opened again from the row, now showing the day.
        ASSERT_TRUE(tap(text("2011-03-14", screen->view().get())));
        EXPECT_EQ(shownDay(datePickerShown()), "2011-03-14");
        tapBesideDatePicker();
        stack_->dismissViewController();
        advance(0.5);
    }
}

}  // namespace
}  // namespace resumetest
