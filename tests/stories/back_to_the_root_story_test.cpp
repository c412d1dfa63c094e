// Story 9: roads that close several screens at once and end on the Mine tab's root (a password reset
// with the texted code, the registration form's way back to the login), walked as a person walks them:
// at the root the bar shows no back arrow and the tab bar is back, and so it stays for the member's
// centre that takes the login's place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "account/SetPwdViewController.h"
#include "account/UserCenterViewController.h"
#include "core/InitData.h"
#include "frame/CustomAlertView.h"
#include "support/StackReading.h"
#include "ui/Button.h"

namespace stories {
namespace {

constexpr const char* kMobile = "13800138001";  // demo_person's

class BackToTheRootStory : public StoryFixture {
  protected:
    size_t mineDepth() const { return stackOfTab(Mine)->controllers().size(); }
    bool mineShowsBackArrow() const { return testsupport::backButtonShows(*stackOfTab(Mine)); }
    bool tabBarShows() const { return !tabs()->isTabBarHidden(); }
    // The transparent button over the "获取验证码" label.
    ui::Button* codeButton() {
        ui::View* label = text("获取验证码", screen()->view().get());
        return label ? dynamic_cast<ui::Button*>(controlAfter(*label)) : nullptr;
    }
    static ui::View* controlAfter(const ui::View& label) {
        const auto& row = label.superview()->subviews();
        for (size_t i = 0; i + 1 < row.size(); ++i)
            if (row[i].get() == &label) return row[i + 1].get();
        return nullptr;
    }
    void typeBeside(std::string_view title, const std::string& typed) {
        ui::TextField* entry = fieldBeside(title, screen()->view().get());
        ASSERT_NE(entry, nullptr) << title;
        ASSERT_TRUE(tap(entry));
        type(typed);
        pressReturn();
        advance(0.5);
    }

    // "忘记密码?", "手机找回密码", the code texted to the member's phone, a new password, "确定" on the
    // message: the two recovery screens close together.
    void resetThePassword(const std::string& password) {
        ASSERT_TRUE(tapOnScreen("忘记密码?"));
        ASSERT_TRUE(tap("手机找回密码"));
        advance(0.5);
        ASSERT_NE(screenAs<FindPwdViewController>(), nullptr) << screenName();
        EXPECT_EQ(barTitle(), "找回密码");
        EXPECT_TRUE(mineShowsBackArrow());
        typeInto("请输入手机号", kMobile);
        ASSERT_TRUE(tap(codeButton()));
        EXPECT_EQ(alertMessage(), "");
        const std::string code = lastCode(kMobile);
        ASSERT_EQ(code.size(), 6u);
        typeInto("请输入验证码", code);
        ASSERT_TRUE(tapOnScreen("下一步"));
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<SetPwdViewController>(), nullptr) << screenName();
        EXPECT_EQ(mineDepth(), 3u);
        typeBeside("新密码", password);
        typeBeside("确认密码", password);
        ASSERT_TRUE(tapOnScreen("重置密码"));
        ASSERT_TRUE(shows("重置密码成功， 请重新登录"));
        ASSERT_TRUE(tap("确定"));
        advance(0.5);
    }
    // "免费注册", the person's button, then the form's "已有账号，立即登陆>>": the form and the
    // screen under it close together.
    void registerThenGoBackToTheLogin() {
        ASSERT_TRUE(tapOnScreen("免费注册"));
        ASSERT_NE(screenAs<RegisterMainViewController>(), nullptr) << screenName();
        EXPECT_FALSE(tabBarShows());
        ASSERT_TRUE(tap(one<ui::Button>(screen()->view().get())));
        advance(0.5);
        ASSERT_NE(screenAs<RegisterViewController>(), nullptr) << screenName();
        EXPECT_TRUE(mineShowsBackArrow());
        ASSERT_TRUE(tapOnScreen("已有账号，立即登陆>>"));
    }
};

TEST_F(BackToTheRootStory, AtTheRootAfterSeveralScreensCloseTheBarShowsNoBackArrow) {
    struct Case {
        const char* road;
        std::function<void()> walk;
    };
    std::string password = "demo123";  // demo_person's
    const Case cases[] = {
        {"a password reset",
         [&] {
             password = "newpass66";
             resetThePassword(password);
         }},
        {"the registration form's way back to the login", [&] { registerThenGoBackToTheLogin(); }},
    };
    launchPastTheGuide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        chooseTab(Mine);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        EXPECT_FALSE(mineShowsBackArrow());

        c.walk();
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        EXPECT_EQ(mineDepth(), 1u);
        EXPECT_EQ(barTitle(), "登录");
        EXPECT_FALSE(mineShowsBackArrow());
        EXPECT_TRUE(tabBarShows());

        // Logged in: the member centre takes the login's place, the root still, with no arrow.
        logIn("demo_person", password);
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
        EXPECT_EQ(mineDepth(), 1u);
        EXPECT_FALSE(mineShowsBackArrow());
        chooseTab(Home);
        chooseTab(Mine);
        EXPECT_FALSE(mineShowsBackArrow());
        EXPECT_TRUE(tabBarShows());

        InitData::setUser(std::nullopt);
        relaunchApp();
    }
}

}  // namespace
}  // namespace stories
