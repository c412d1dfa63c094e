/*
 * Pins down how alerts report answers, queue, dismiss and lay themselves out. A test puts an alert
 * up, mostly through the fixture's show(), answers it by button title with answerAlert, then
 * compares the Recorder's list and the alert helpers with what it expects. The alert count takes
 * in waiting alerts as well as the visible one, so an alert left up would change what the
 * following steps see.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "support/FormHarness.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace {

using testsupport::alertCount;
using testsupport::alertMessage;
using testsupport::alertTitle;
using testsupport::answerAlert;
using ui::AlertView;
using ui::Color;
using ui::make;
using ui::Point;
using ui::Rect;
using Titles = std::vector<std::string>;

// Keeps the title and not the alert itself, so a click can still be compared after its alert has
// gone, and alerts with equal button indexes can be told apart.
class Recorder : public ui::AlertViewDelegate {
  public:
    std::vector<std::pair<std::string, int>> clicks;
    std::function<void()> then;
    void alertViewClickedButtonAtIndex(AlertView& alert, int index) override {
        clicks.emplace_back(alert.title(), index);
        // Runs after the click is stored, so the hook already finds it in the list. An empty hook
        // is skipped because calling an empty std::function throws.
        if (then) then();
    }
};

class AlertTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    // Settles before returning, so a caller can look up text, read frames or answer at once. The
    // alert returned may still be waiting behind an earlier one.
    std::shared_ptr<AlertView> show(const std::string& title, const std::string& message,
                                    const std::string& cancel, const Titles& others = {}) {
        auto alert = make<AlertView>(title, message, recorder, cancel, others);
        alert->show();
        app.settle();
        return alert;
    }
};

TEST_F(AlertTest, AnAlertAnsweredByTitleTellsItsDelegateTheIndex) {
    struct Case {
        std::string cancel;
        Titles others;
        std::string answer;
        int index;
    };
    // The cancel button is numbered first and the others follow in order: with 取消, 确认 and 稍后 the
    // indexes are 0, 1 and 2, so answering 稍后 reports 2.
    const std::vector<Case> cases = {
        {"取消", {"确认"}, "取消", 0},
        {"取消", {"确认"}, "确认", 1},
        {"取消", {"确认", "稍后"}, "稍后", 2},
        {"", {"拍照", "从手机相册获取"}, "从手机相册获取", 1},
        {"确定", {}, "确定", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // One recorder serves the whole table; without this the second round would find two clicks
        // and fail the comparison with one.
        recorder->clicks.clear();
        auto alert = show("消息确认", "确定要删除当前工作经历吗？", c.cancel, c.others);
        // -1 stands for having no cancel button, since 0 is a real button index.
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancel.empty() ? -1 : 0);
        EXPECT_EQ(alertCount(), 1u);
        ASSERT_TRUE(answerAlert(app, c.answer));
        EXPECT_EQ(recorder->clicks, (std::vector<std::pair<std::string, int>>{{"消息确认", c.index}}));
        EXPECT_EQ(alertCount(), 0u);
        // The local pointer keeps the alert alive, so this proves it was taken off its parent and
        // not merely destroyed.
        EXPECT_EQ(alert->superview(), nullptr);
        EXPECT_EQ(app.findText("消息确认"), nullptr);
    }
}

TEST_F(AlertTest, AlertsQueueAndShowOneAfterAnother) {
    auto first = show("提示", "反馈失败", "确定");
    auto second = show("提醒", "闲余技能不能超过五条", "确定");
    EXPECT_EQ(alertCount(), 2u);
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(app.findText("闲余技能不能超过五条"), nullptr) << "the second waits off screen";
    second->show();  // already queued: no second place in the queue
    EXPECT_EQ(alertCount(), 2u);

    // The first one's delegate shows a third alert: it queues behind the second.
    recorder->then = [&] {
        // Clears itself so that just the first answer adds an alert; otherwise the second answer
        // would queue one more and the final count would not come down to 0.
        recorder->then = nullptr;
        make<AlertView>("第三", "", nullptr, "好")->show();
    };
    ASSERT_TRUE(answerAlert(app, "确定"));
    EXPECT_EQ(alertTitle(), "提醒");
    EXPECT_EQ(alertMessage(), "闲余技能不能超过五条");
    EXPECT_NE(app.findText("闲余技能不能超过五条"), nullptr);
    // Still two: one answered, one added by the hook (2 - 1 + 1).
    EXPECT_EQ(alertCount(), 2u);
    ASSERT_TRUE(answerAlert(app, "确定"));
    EXPECT_EQ(alertTitle(), "第三");
    ASSERT_TRUE(answerAlert(app, "好"));
    EXPECT_EQ(alertCount(), 0u);
    // The third alert was made without a delegate, so its answer leaves no entry here.
    EXPECT_EQ(recorder->clicks, (std::vector<std::pair<std::string, int>>{{"提示", 0}, {"提醒", 0}}));
}

TEST_F(AlertTest, DismissingInCodeTellsNobodyAndLetsTheNextOneShow) {
    auto first = show("提示", "正在上传", "取消");
    auto second = show("提示", "上传成功", "确定");
    second->dismissWithClickedButtonIndex(0);  // a queued one leaves the queue
    EXPECT_EQ(alertCount(), 1u);
    // Queues behind the first. The second has been withdrawn by now, so it is this one that must
    // come up when the first goes.
    auto third = show("提示", "上传失败", "确定");
    first->dismissWithClickedButtonIndex(0);
    app.settle();
    EXPECT_TRUE(recorder->clicks.empty());
    EXPECT_EQ(alertMessage(), "上传失败");
    EXPECT_EQ(first->superview(), nullptr);
    // No settle follows: the count has to fall within the call itself.
    third->dismissWithClickedButtonIndex(0);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AlertTest, TheStandardAlertDimsTheScreenAndShowsAWhiteBoxAboveIt) {
    // A screen: a red bar and a grey form.
    auto bar = make<ui::View>(Rect(0, 0, 320, 55));
    bar->setBackgroundColor(Color::rgb(247, 54, 61));
    app.window()->addSubview(bar);
    // 55 + 513 = 568, so bar and form together cover the 320 by 568 screen and a pixel beside the
    // box has a known colour underneath.
    auto form = make<ui::View>(Rect(0, 55, 320, 513));
    form->setBackgroundColor(Color::rgb(235, 235, 235));
    app.window()->addSubview(form);
    int formTaps = 0;
    auto submit = ui::Button::custom(Rect(15, 295, 290, 35));
    submit->setTitle("提交");
    submit->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++formTaps; });
    form->addSubview(submit);
    app.settle();

    // As the application's netAlert builds it: no delegate, one button.
    make<AlertView>("提示", "联系方式不能为空", nullptr, "确定")->show();
    app.settle();
    app.writePng("standard_alert");
    EXPECT_EQ(alertTitle(), "提示");
    EXPECT_EQ(alertMessage(), "联系方式不能为空");
    ASSERT_NE(app.findText("提示"), nullptr);
    ASSERT_NE(app.findText("联系方式不能为空"), nullptr);

    auto at = [&](double x, double y) { return app.host().pixel(Point(x, y)); };
    // The cover darkens everything by the same 40 %.
    EXPECT_TRUE(at(5, 5).near(Color::rgb(148, 32, 37), 0.02));
    EXPECT_TRUE(at(5, 500).near(Color::rgb(141, 141, 141), 0.02));
    // The box: white, centred, narrower than the screen, with the title in dark bold ink.
    const Rect box = app.findText("提示")->superview()->frame();
    EXPECT_NEAR(box.midX(), 160, 0.5);
    EXPECT_NEAR(box.midY(), 284, 0.5);
    // Samples 4 points to either side of the left edge: white inside, dimmed form outside.
    EXPECT_TRUE(at(box.minX() + 4, box.midY()).near(Color::white()));
    EXPECT_TRUE(at(box.minX() - 4, box.midY()).near(Color::rgb(141, 141, 141), 0.02));

    // The cover takes the touches meant for the screen until the alert is answered.
    app.tap("提交");
    EXPECT_EQ(formTaps, 0);
    ASSERT_TRUE(answerAlert(app, "确定"));
    EXPECT_TRUE(at(5, 500).near(Color::rgb(235, 235, 235), 0.02));
    app.tap("提交");
    EXPECT_EQ(formTaps, 1);
}

TEST_F(AlertTest, TwoButtonsStandInARowMoreInAColumnWithCancelLast) {
    struct Case {
        const char* what;
        Titles others;
        bool row;
        // Button indexes in the order the eye meets them. {1, 2, 0} means the two other buttons
        // from the top and then cancel, which keeps index 0 wherever it stands.
        std::vector<int> topToBottomLeftToRight;
    };
    const std::vector<Case> cases = {
        {"two: a row, cancel at the left", {"确认"}, true, {0, 1}},
        {"one: alone", {}, false, {0}},
        {"three: a column, cancel at the bottom", {"公开", "保密"}, false, {1, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto alert = show("简历隐私", "", "取消", c.others);
        std::vector<Rect> frames;
        for (int i : c.topToBottomLeftToRight) frames.push_back(alert->buttonAtIndex(i)->frame());
        // Starts at 1 because each button is compared with the one before it; a lone button has
        // nothing to compare. Exact equality means neighbours touch without a gap.
        for (size_t k = 1; k < frames.size(); ++k) {
            if (c.row) {
                EXPECT_EQ(frames[k].y(), frames[0].y());
                EXPECT_EQ(frames[k].minX(), frames[k - 1].maxX());
            } else {
                EXPECT_EQ(frames[k].x(), frames[0].x());
                EXPECT_EQ(frames[k].minY(), frames[k - 1].maxY());
            }
        }
        // Clears the way for the next case, whose alert would otherwise wait in the queue behind
        // this one.
        ASSERT_TRUE(answerAlert(app, "取消"));
    }
}

TEST_F(AlertTest, AMessageTooLongForTheScreenIsCutAndTheButtonsStayReachable) {
    std::string message;
    // 10 characters repeated 150 times make 1500, far more than 568 points of height can hold at a
    // readable size.
    for (int i = 0; i < 150; ++i) message += "服务器返回的错误信息";
    auto alert = show("提示", message, "确定");
    const Rect box = alert->buttonAtIndex(0)->superview()->frame();
    EXPECT_GE(box.minY(), 0);
    EXPECT_LE(box.maxY(), 568);
    ASSERT_TRUE(answerAlert(app, "确定"));
}

TEST_F(AlertTest, AnAlertShowsAboveTheKeyboardWhichStays) {
    auto field = make<ui::TextField>(Rect(20, 400, 280, 30));
    field->setPlaceholder("请输入您的联系方式");
    app.window()->addSubview(field);
    ASSERT_TRUE(testsupport::typeInto(app, "请输入您的联系方式", "138"));
    auto alert = show("提示", "反馈内容不能为空", "确定");
    // Alert and keyboard are both subviews of this overlay, and a later subview is drawn above an
    // earlier one, so the larger index is on top.
    const auto& overlay = app.window()->overlay();
    EXPECT_GT(overlay.indexOfSubview(alert.get()), overlay.indexOfSubview(ui::Keyboard::view()));
    ASSERT_TRUE(answerAlert(app, "确定"));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(ui::Keyboard::isVisible());
}

TEST_F(AlertTest, AlertsOfAWindowThatGoesAwayGoWithIt) {
    {
        auto other = make<ui::Window>();
        other->makeKeyAndVisible();
        // The returned pointers are dropped, so the test itself does not keep these alerts alive
        // once their window goes.
        show("提示", "一", "确定");
        show("提示", "二", "确定");
        EXPECT_EQ(alertCount(), 2u);
        // Hands key status back before the other window leaves scope, so the app's own window is
        // the key one when the next alert is shown.
        app.window()->makeKey();
    }
    app.settle();
    EXPECT_EQ(alertCount(), 0u);
    // The app's own window shows the next alert at once.
    show("提示", "三", "确定");
    EXPECT_EQ(alertMessage(), "三");
    ASSERT_TRUE(answerAlert(app, "确定"));
}

}  // namespace
