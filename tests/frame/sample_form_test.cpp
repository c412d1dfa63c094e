// The sample form, driven as a person drives it: the checking walk, a choice from a sheet, the save
// and what the service received, keyboard avoidance, and the countdown timer's life.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "SampleScreens.h"
#include "core/InitData.h"
#include "support/ScreenFixture.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/TextField.h"

using testsupport::ScreenFixture;

namespace {

class SampleFormTest : public ScreenFixture {
  protected:
    void fill(const char* placeholder, const std::string& text) {
        tap(field(placeholder));
        type(text);
    }
};

TEST_F(SampleFormTest, SaveAlertsTheFirstEmptyOrPlaceholderRowAndSendsNothing) {
    show(ui::make<SampleFormScreen>());
    const size_t start = mark();
    struct Step {
        const char* placeholder;  // the row filled before the next save (nullptr: none)
        const char* text;
        const char* alerted;
    };
    const Step steps[] = {
        {nullptr, nullptr, "请输入姓名"},                 // all empty: the first row, by its placeholder
        {"请输入姓名", "王芳", "手机号码不能为空"},       // the second row, by its own message
        {"请输入手机号码", "13800000000", "请选择学历"},  // the choice row still shows its placeholder
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.alerted);
        if (step.placeholder) fill(step.placeholder, step.text);
        tap("保存");
        EXPECT_EQ(alertMessage(), step.alerted);
        answerAlert("确定");
        EXPECT_EQ(alert(), nullptr);
    }
    EXPECT_TRUE(receivedSince(start).empty());
}

TEST_F(SampleFormTest, FilledFormSavesWhatWasTypedAndChosen) {
    auto screen = show(ui::make<SampleFormScreen>());
    service.on("sample_save", testsupport::Reply::status(1));
    fill("请输入姓名", "王芳");
    fill("请输入手机号码", "13800000000");
    tap("请选择学历");
    tap("硕士");  // in the action sheet
    EXPECT_TRUE(shows("硕士"));

    const size_t start = mark();
    tap("保存");
    const auto sent = receivedSince(start);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mact, "sample_save");
    EXPECT_EQ(sent[0].field("name"), "王芳");
    EXPECT_EQ(sent[0].field("mobile"), "13800000000");
    EXPECT_EQ(sent[0].field("education"), "7");
    EXPECT_EQ(alertMessage(), "保存成功");
    EXPECT_TRUE(screen->saved());
}

TEST_F(SampleFormTest, RefusedSaveKeepsTheEntriesForAnotherTry) {
    auto screen = show(ui::make<SampleFormScreen>());
    service.on("sample_save", testsupport::Reply::status(0, nullptr, "手机号码已被注册"));
    fill("请输入姓名", "王芳");
    fill("请输入手机号码", "13800000000");
    tap("请选择学历");
    tap("本科");
    tap("保存");
    EXPECT_EQ(alertMessage(), "手机号码已被注册");
    answerAlert("确定");
    EXPECT_FALSE(screen->saved());
    EXPECT_TRUE(shows("王芳"));
    EXPECT_TRUE(shows("本科"));
    EXPECT_TRUE(tap("保存"));  // the overlay is down: the screen takes taps again
}

TEST_F(SampleFormTest, KeyboardMovesALowFieldAboveItAndBack) {
    auto screen = show(ui::make<SampleFormScreen>(320));
    const double rest = screen->container()->frame().y();
    const double keyboardTop = ui::Keyboard::shownFrame().y();
    const auto bottomOnScreen = [](const ui::View& v) { return v.convertRect(v.bounds(), nullptr).maxY(); };

    // Each field in turn, the keyboard staying up: each ends above it, and so does the field below
    // it (a finger must reach it), measured from rest (going back up gives the same place again).
    const std::vector<const char*> order = {"请输入姓名", "请输入手机号码"};
    double firstOffset = -1;
    for (const char* placeholder : {"请输入姓名", "请输入手机号码", "请输入姓名"}) {
        SCOPED_TRACE(placeholder);
        ui::TextField* f = field(placeholder);
        ASSERT_NE(f, nullptr);
        tap(f);
        advance(frame::KeyboardAvoider::kDuration);
        EXPECT_TRUE(ui::Keyboard::isVisible());
        const double offset = rest - screen->container()->frame().y();
        EXPECT_GT(offset, 0);
        for (const char* other : order) EXPECT_LE(bottomOnScreen(*field(other)), keyboardTop) << other;
        EXPECT_GE(f->convertRect(f->bounds(), nullptr).minY(), 0);
        if (firstOffset < 0) firstOffset = offset;
        EXPECT_EQ(offset, firstOffset);
    }
    screen->view()->endEditing(true);
    advance(frame::KeyboardAvoider::kDuration);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_EQ(screen->container()->frame().y(), rest);
}

TEST_F(SampleFormTest, ReturnMovesToTheNextFieldAndTheLastOneClosesTheKeyboard) {
    show(ui::make<SampleFormScreen>());
    tap(field("请输入姓名"));
    pressReturn();
    EXPECT_TRUE(field("请输入手机号码")->isFirstResponder());
    pressReturn();
    EXPECT_FALSE(ui::Keyboard::isVisible());
}

TEST_F(SampleFormTest, TapOutsideTheControlsClosesTheKeyboardAndTapsOnControlsStillWork) {
    auto screen = show(ui::make<SampleFormScreen>());
    tap(field("请输入姓名"));
    tap(field("请输入手机号码"));  // a field takes its own tap: focus moves
    EXPECT_TRUE(field("请输入手机号码")->isFirstResponder());
    tap(screen->container().get());  // the form's background, below the buttons
    EXPECT_FALSE(ui::Keyboard::isVisible());
    tap("请选择学历");  // a choice row still opens its chooser
    EXPECT_TRUE(shows("硕士"));
}

TEST_F(SampleFormTest, CountdownTicksOnTheClockAndStopsWithItsScreen) {
    auto screen = show(ui::make<SampleFormScreen>());
    tap("获取验证码");
    EXPECT_TRUE(shows("已发送(60秒)"));
    EXPECT_FALSE(screen->codeButton()->isEnabled());
    advance(59);
    EXPECT_TRUE(shows("已发送(1秒)"));
    advance(1);
    EXPECT_TRUE(shows("获取验证码"));
    EXPECT_TRUE(screen->codeButton()->isEnabled());

    // Started again, then the screen goes: its timer goes with it and keeps nothing alive.
    tap("获取验证码");
    std::weak_ptr<SampleFormScreen> weak = screen;
    const auto button = screen->codeButton();
    screen.reset();
    show(ui::make<SampleFormScreen>());
    EXPECT_TRUE(weak.expired());
    const std::string shownWhenGone = button->currentTitle();
    advance(5);
    EXPECT_EQ(button->currentTitle(), shownWhenGone);
}

TEST_F(SampleFormTest, TapOnACoveredViewFailsTheHelperAndTapsNothing) {
    auto screen = show(ui::make<SampleFormScreen>());
    ui::View* save = text("保存");
    struct Cover {
        const char* what;
        std::function<void()> put, remove;
    };
    const Cover covers[] = {
        {"the loading overlay", [&] { InitData::isLoading(screen->view()); },
         [&] { InitData::haveLoaded(screen->view()); }},
        {"an alert", [] { InitData::netAlert("请稍候"); }, [&] { answerAlert("确定"); }},
        {"a view on top", [&] { screen->view()->addSubview(ui::makeBox(screen->view()->bounds(), {})); },
         [&] { screen->view()->subviews().back()->removeFromSuperview(); }},
    };
    const size_t start = mark();
    for (const Cover& cover : covers) {
        SCOPED_TRACE(cover.what);
        cover.put();
        settle();
        EXPECT_NONFATAL_FAILURE(tap(save), "cannot tap");
        cover.remove();
        settle();
    }
    EXPECT_EQ(alert(), nullptr);  // no save ran: its check would have alerted
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_TRUE(tap(save));
    EXPECT_EQ(alertMessage(), "请输入姓名");
}

}  // namespace
