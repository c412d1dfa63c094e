/*
 * Checks action sheets from showing to answering, in a window driven by AppHarness. Each test
 * shows a sheet, lets the harness settle, answers by button title, and compares the indexes the
 * Recorder received. Answering takes the sheet out of the count at once, but it leaves the view
 * tree only after its slide, so the tests advance the clock by kSlideDuration before looking at
 * the tree or the pixels again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/FormHarness.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace {

using testsupport::actionSheetCount;
using testsupport::answer;
using ui::ActionSheet;
using ui::Color;
using ui::make;
using ui::Point;
using ui::Rect;
using Titles = std::vector<std::string>;

// Keeps the clicked indexes in order, so a test sees a missing or a doubled call as well as a
// wrong index.
class Recorder : public ui::ActionSheetDelegate {
  public:
    std::vector<int> clicks;
    void actionSheetClickedButtonAtIndex(ActionSheet&, int index) override { clicks.push_back(index); }
};

// googletest builds a new fixture for each test, so the harness and the recorder start fresh.
class ActionSheetTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

// Indexes run from the destructive button through the others to cancel: 删除 is 0, 隐藏 is 1 and 取消 is
// 2. An empty title adds no button, so without a cancel title its index is -1 and 拍照 is 0.
TEST_F(ActionSheetTest, ASheetAnsweredByTitleTellsItsDelegateTheIndex) {
    struct Case {
        std::string title, cancel, destructive;
        Titles others;
        std::string answer;
        int index, cancelIndex;
    };
    const std::vector<Case> cases = {
        // The login screen's password recovery choice.
        {"", "取消", "", {"手机找回密码", "邮箱找回密码"}, "邮箱找回密码", 1, 2},
        {"", "取消", "", {"手机找回密码", "邮箱找回密码"}, "取消", 2, 2},
        {"删除简历", "取消", "删除", {"隐藏"}, "删除", 0, 2},
        {"删除简历", "取消", "删除", {"隐藏"}, "隐藏", 1, 2},
        {"选择", "", "", {"拍照", "从手机相册获取"}, "拍照", 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // The cases share one recorder, so clicks from the case before must go first.
        recorder->clicks.clear();
        auto sheet = make<ActionSheet>(c.title, recorder, c.cancel, c.destructive, c.others);
        EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
        sheet->showInView(*app.window());
        app.settle();
        EXPECT_EQ(actionSheetCount(), 1u);
        ASSERT_TRUE(answer(app, c.answer));
        EXPECT_EQ(recorder->clicks, std::vector<int>{c.index});
        EXPECT_EQ(actionSheetCount(), 0u);
        app.advance(ActionSheet::kSlideDuration);
        // The superview is gone only once the slide down has run its time.
        EXPECT_EQ(sheet->superview(), nullptr);
    }
}

TEST_F(ActionSheetTest, ItSlidesUpFromTheBottomOverADimmedScreen) {
    auto sheet = make<ActionSheet>("", recorder, "取消", "", Titles{"手机找回密码", "邮箱找回密码"});
    // A button added later goes in before cancel: the two others hold 0 and 1, the new one takes
    // 2, and cancel moves from 2 to 3.
    const int added = sheet->addButtonWithTitle("短信验证码登录");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->showInView(*app.window());
    app.settle();

    // Landed at once in the model: the cancel button sits at the bottom, the others above it.
    const Rect cancel = sheet->buttonAtIndex(3)->convertRect(sheet->buttonAtIndex(3)->bounds(), nullptr);
    // The window is 568 high, and the cancel button ends 8 above its bottom edge.
    EXPECT_NEAR(cancel.maxY(), 568 - 8, 0.5);
    for (int i = 0; i < 3; ++i) {
        const Rect b = sheet->buttonAtIndex(i)->convertRect(sheet->buttonAtIndex(i)->bounds(), nullptr);
        EXPECT_LT(b.maxY(), cancel.minY());
    }
    // On screen it starts below the bottom edge and slides up.
    EXPECT_TRUE(app.host().pixel(Point(160, cancel.midY())).near(Color::white()));
    app.advance(ActionSheet::kSlideDuration);
    app.writePng("action_sheet");
    // This point is near the left edge and well above the buttons, so it shows the white page
    // under the dimming.
    EXPECT_TRUE(app.host().pixel(Point(3, 100)).near(Color::gray(0.6), 0.02)) << "dimmed";
    EXPECT_NE(app.findText("邮箱找回密码"), nullptr);
    ASSERT_TRUE(testsupport::answerActionSheet(app, "短信验证码登录"));
    EXPECT_EQ(recorder->clicks, std::vector<int>{2});
    app.advance(ActionSheet::kSlideDuration);
    // Once the sheet has slid away, the same point must be white again.
    EXPECT_TRUE(app.host().pixel(Point(3, 100)).near(Color::white(), 0.02));
}

TEST_F(ActionSheetTest, AlertsStayAboveSheetsAndAnswerFirst) {
    make<ui::AlertView>("提示", "请先登录", nullptr, "确定")->show();
    auto sheet = make<ActionSheet>("", recorder, "取消", "", Titles{"拍照"});
    sheet->showInView(*app.window());
    app.settle();
    const auto& overlay = app.window()->overlay();
    // The sheet is shown after the alert and still gets the lower index in the overlay, which
    // places it behind.
    EXPECT_LT(overlay.indexOfSubview(sheet.get()), overlay.indexOfSubview(ui::AlertView::topAlert().get()));
    // The alert, on top, is answered before the sheet under it.
    ASSERT_TRUE(answer(app, "确定"));
    EXPECT_EQ(testsupport::alertCount(), 0u);
    ASSERT_TRUE(answer(app, "拍照"));
    EXPECT_EQ(recorder->clicks, std::vector<int>{0});
}

TEST_F(ActionSheetTest, DismissingInCodeTellsNobody) {
    auto sheet = make<ActionSheet>("", recorder, "取消", "", Titles{"拍照"});
    sheet->showInView(*app.window());
    app.settle();
    // With false as the second argument the sheet leaves its superview at once, so no time is
    // advanced before the checks.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    EXPECT_EQ(actionSheetCount(), 0u);
    EXPECT_EQ(sheet->superview(), nullptr);
    // Even with the cancel button's index passed in, the delegate hears nothing.
    EXPECT_TRUE(recorder->clicks.empty());
}

}  // namespace
