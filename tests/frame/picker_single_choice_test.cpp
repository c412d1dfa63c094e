// The single-choice picker: ticking rows, what "确定" reports, the list's height and the bar button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/EduViewController.h"
#include "frame/SuperViewController.h"
#include "support/ScreenFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

using testsupport::ScreenFixture;

namespace {

// Pushes a picker with a list of options, ticks rows by their view tags, confirms through the bar
// button and reads what the delegate recorded. The fixture builds a new navigation stack for every
// picker, so one test can run several cases in turn. The delegate is passed as a weak pointer,
// which means a test must hold its own reference for as long as it expects reports.
class Form : public SuperViewController {};

struct Reports : EduDelegate {
    void selectString(const std::string& text) override { log.push_back("text " + text); }
    void selectIndex(int index) override { log.push_back("index " + std::to_string(index)); }
    std::vector<std::string> log;
};

// Implements only the index.
struct IndexOnly : EduDelegate {
    // selectString stays as inherited. This type can be created only because the base gives that
    // method a body.
    void selectIndex(int index) override { log.push_back("index " + std::to_string(index)); }
    std::vector<std::string> log;
};

class SingleChoiceTest : public ScreenFixture {
  protected:
    // The delegate and the options are set before the push, so the screen has both when it first
    // appears. Replacing stack_ drops the fixture's hold on the previous case's stack.
    std::shared_ptr<EduViewController> pushPicker(const std::vector<std::string>& options,
                                                  std::weak_ptr<EduDelegate> delegate) {
        stack_ = ui::make<CustomNavigationController>(ui::make<Form>());
        show(stack_);
        auto picker = ui::make<EduViewController>();
        picker->setDelegate(std::move(delegate));
        picker->setViewWithNSArray(options);
        stack_->pushAndDisplayViewController(picker);
        advance(0.5);
        return picker;
    }
    // Gives null when the bar has no button. The local list is gone on return, so the pointer is
    // valid only while something else still owns the button.
    ui::Button* okButton() {
        auto buttons = stack_->getRightBtn();
        return buttons.empty() ? nullptr : buttons.front().get();
    }
    std::shared_ptr<CustomNavigationController> stack_;
};

TEST_F(SingleChoiceTest, ConfirmReportsTheTickedRowAfterThePop) {
    struct Case {
        const char* name;
        std::vector<int> taps;
        std::vector<std::string> reported;
    };
    const std::vector<std::string> options = {"初中", "高中", "大专", "本科"};
    // The last two cases fix the rule for repeated taps. A tap on another row moves the choice,
    // and a second tap on the same row keeps it ticked instead of clearing it.
    const std::vector<Case> cases = {
        {"no tap: the first option", {}, {"text 初中", "index 0"}},
        {"one tap", {2}, {"text 大专", "index 2"}},
        {"row 2 then row 0", {2, 0}, {"text 初中", "index 0"}},
        {"the last row twice", {3, 3}, {"text 本科", "index 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto reports = std::make_shared<Reports>();
        auto picker = pushPicker(options, reports);
        for (int row : c.taps) ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase + row)));
        if (!c.taps.empty()) {
            // One mark, on the last tapped row, 30 x 30 at y 4.5.
            const auto marks = testsupport::findAllIn<ui::ImageView>(picker->view().get());
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0]->superview(),
                      picker->view()->viewWithTag(EduViewController::kRowTagBase + c.taps.back()));
            // The frame is relative to the row. Starting 50 from the right edge with a width of 30
            // leaves a margin of 20, and 4.5 centres the mark in a row 39 high: (39 - 30) / 2.
            EXPECT_EQ(marks[0]->frame(), ui::Rect(InitData::Width() - 50, 4.5, 30, 30));
        }
        ASSERT_NE(okButton(), nullptr);
        EXPECT_EQ(okButton()->currentTitle(), "确定");
        // The test gives up its own reference before the tap. Otherwise the expiry check below
        // would fail even if the stack had let the picker go.
        std::weak_ptr<EduViewController> weak = picker;
        picker.reset();
        ASSERT_TRUE(tap(okButton()));
        // The comparison is exact, so the text must come before the index and each must be
        // reported once.
        EXPECT_EQ(reports->log, c.reported);
        EXPECT_EQ(stack_->controllers().size(), 1u);
        // Popped and released; the bar keeps no button of the screen that is gone.
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(stack_->getRightBtn().empty());
    }
}

// Covers the two ways a confirm can have nothing to tell: a delegate but no options, where the
// default first row does not exist, and a ticked row but no delegate. The screen must still pop in
// both.
TEST_F(SingleChoiceTest, EmptyListOrNoDelegatePopsWithoutReport) {
    auto reports = std::make_shared<Reports>();
    pushPicker({}, reports);
    ASSERT_TRUE(tap(okButton()));
    EXPECT_TRUE(reports->log.empty());
    EXPECT_EQ(stack_->controllers().size(), 1u);

    pushPicker({"a", "b"}, {});
    ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase + 1)));
    ASSERT_TRUE(tap(okButton()));
    EXPECT_EQ(stack_->controllers().size(), 1u);
}

TEST_F(SingleChoiceTest, DelegateHearsOnlyWhatItImplements) {
    auto reports = std::make_shared<IndexOnly>();
    pushPicker({"a", "b", "c"}, reports);
    ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase + 1)));
    ASSERT_TRUE(tap(okButton()));
    EXPECT_EQ(reports->log, std::vector<std::string>({"index 1"}));
}

TEST_F(SingleChoiceTest, ListIsCutToTheScreenAndScrolls) {
    struct Case {
        int count;
        double height;
    };
    // Rows are spaced 40 apart. Three rows need 120 and the list is exactly that high; thirty need
    // 1200, so the frame stops at the screen height and the rest is reached by scrolling.
    for (const Case& c : {Case{3, 120}, Case{30, InitData::Height()}}) {
        std::vector<std::string> options;
        options.reserve(c.count);
        for (int i = 0; i < c.count; ++i) options.push_back("选项" + std::to_string(i));
        auto picker = pushPicker(options, {});
        EXPECT_EQ(one<ui::ScrollView>(picker->view().get())->frame(),
                  ui::Rect(0, 0, InitData::Width(), c.height));
        // The content size keeps the full height of the rows even where the frame is cut, as the
        // last rows could not be scrolled to otherwise.
        EXPECT_EQ(one<ui::ScrollView>(picker->view().get())->contentSize(),
                  ui::Size(InitData::Width(), 40.0 * c.count));
        // The last row starts at 40 times its index, for example y 80 for the third. Its height is
        // 39, which leaves one point of the spacing free below it.
        EXPECT_EQ(picker->view()->viewWithTag(350 + c.count - 1)->frame(),
                  ui::Rect(0, 40.0 * (c.count - 1), InitData::Width(), 39));
    }
    // The last of 30 rows is reached by scrolling, then ticked.
    auto reports = std::make_shared<Reports>();
    std::vector<std::string> options;
    options.reserve(30);
    for (int i = 0; i < 30; ++i) options.push_back("选项" + std::to_string(i));
    auto picker = pushPicker(options, reports);
    // Row 29 covers y 1160 to 1200, the very end of the content. It has to be in view before the
    // tap on it.
    one<ui::ScrollView>(picker->view().get())->scrollRectToVisible(ui::Rect(0, 40 * 29, 10, 40), false);
    settle();
    ASSERT_TRUE(tap(tagged(EduViewController::kRowTagBase + 29)));
    ASSERT_TRUE(tap(okButton()));
    EXPECT_EQ(reports->log, std::vector<std::string>({"text 选项29", "index 29"}));
}

TEST_F(SingleChoiceTest, BarTitleGoesToTheStackOnly) {
    auto picker = pushPicker({"a"}, {});
    picker->setBarTitle("学历");
    EXPECT_EQ(testsupport::barTitle(*stack_), "学历");
    EXPECT_EQ(picker->title(), "");
}

}  // namespace
