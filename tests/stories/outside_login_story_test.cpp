// Story 5: a QQ login of a new QQ account (made by the stand-in QQ provider in the QQ sheet), which
// the service knows no member for, leads to the registration form, then to the member centre; the
// next launch logs the member in by the open id without a word. The demo accounts of the sheets log
// in as demo_person once their password is right.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/LoginViewController.h"
#include "account/OtherRegisterViewController.h"
#include "account/UserCenterViewController.h"
#include "core/InitData.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace stories {
namespace {

class OutsideLoginStory : public StoryFixture {
  protected:
    // The sign-in sheet on top, found by its title.
    ui::View* sheet(const char* title) {
        ui::View* heading = text(title);
        return heading ? heading->superview() : nullptr;
    }
    // Types into the sheet's password field as a person would, then puts the keyboard away.
    void typePassword(ui::View* sheetView, const std::string& password) {
        ui::TextField* field = this->field("请输入密码", sheetView);
        ASSERT_NE(field, nullptr);
        field->setText("");
        ASSERT_TRUE(tap(field));
        type(password);
        pressReturn();
        advance(0.5);
    }
};

TEST_F(OutsideLoginStory, AnUnknownQQAccountRegistersAndIsLoggedInByItsOpenIdOnTheNextLaunch) {
    launchPastTheGuide();
    chooseTab(Mine);
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();

    // The person taps the QQ button and, in the QQ sheet, lets QQ make a new account (the row chosen
    // at first, its password filled in) and allows the login.
    ASSERT_TRUE(tap(tagged(LoginViewController::kQQTag, screen()->view().get())));
    advance(0.5);
    ASSERT_NE(sheet("QQ授权登录"), nullptr);
    EXPECT_TRUE(shows("● 演示QQ用户（新账号）"));
    ASSERT_TRUE(tap("授权"));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    EXPECT_FALSE(shows("QQ授权登录"));

    // The service knows no member for that QQ account: the registration form takes the login
    // screen's place.
    auto* form = screenAs<OtherRegisterViewController>();
    ASSERT_NE(form, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "完善注册信息");
    EXPECT_EQ(stackOfTab(Mine)->controllers().size(), 1u);
    EXPECT_FALSE(InitData::getUser());
    typeInto("请输入常用邮箱", "xiaozhou@example.cn");
    typeInto("请输入手机号", "13622223333");
    typeInto("请输入密码", "qqpass66");
    ASSERT_TRUE(tapOnScreen("保存"));
    EXPECT_EQ(alertMessage(), "");

    // Registered: the member centre, under the new member's name, and the account bound.
    auto* centre = screenAs<UserCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();
    EXPECT_EQ(barTitle(), "会员中心");
    EXPECT_EQ(stackOfTab(Mine)->controllers().size(), 1u);
    ASSERT_TRUE(InitData::getUser());
    const T_User member = *InitData::getUser();
    // The open id QQ gave the new account: 32 hexadecimal digits.
    const std::string openId = member.openID;
    EXPECT_EQ(openId.size(), 32u);
    EXPECT_EQ(openId.find_first_not_of("0123456789ABCDEF"), std::string::npos) << openId;
    EXPECT_EQ(member.utype, 2);
    EXPECT_TRUE(screenShows(member.username));
    EXPECT_EQ(column("SELECT uid FROM binding WHERE kind = 0 AND openid = '" + openId + "'"),
              std::vector<std::string>{std::to_string(member.ID)});
    EXPECT_EQ(column("SELECT nickname FROM binding WHERE kind = 0 AND openid = '" + openId + "'"),
              std::vector<std::string>{kits::TencentOAuth::kDemoNickname});

    // ---- The next launch: no QQ screen, no alert, straight to the member centre.
    relaunchApp();
    EXPECT_EQ(alertMessage(), "");
    chooseTab(Mine);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    EXPECT_EQ(stackOfTab(Mine)->controllers().size(), 1u);
    ASSERT_TRUE(InitData::getUser());
    EXPECT_EQ(InitData::getUser()->username, member.username);
    EXPECT_EQ(InitData::getUser()->openID, openId);
    EXPECT_TRUE(screenShows(member.username));
    // The centre's counters came from the service, under the session the open-id login opened.
    const auto* phoneState =
        testsupport::findValueBesideIn("手机认证", screenAs<UserCenterViewController>()->view().get());
    ASSERT_NE(phoneState, nullptr);
    EXPECT_EQ(phoneState->text(), "未认证手机");
}

TEST_F(OutsideLoginStory, TheDemoAccountsOfTheQQAndWeiboSheetsAreDemoPerson) {
    struct Case {
        const char* kit;
        int button;
        const char* sheet;
        const char* openId;
    };
    const Case cases[] = {
        {"QQ", LoginViewController::kQQTag, "QQ授权登录", kits::TencentOAuth::kBoundOpenId},
        {"Weibo", LoginViewController::kWeiboTag, "微博授权登录", kits::WeiboSDK::kBoundUserID},
    };
    launchPastTheGuide();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kit);
        chooseTab(Mine);
        ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();

        // The kit's sheet offers a new account and the demo account: the person picks the demo one
        // and first types a wrong password, which the provider refuses; the sheet stays for another
        // try.
        ASSERT_TRUE(tap(tagged(c.button, screen()->view().get())));
        advance(0.5);
        ui::View* shown = sheet(c.sheet);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(tap(testsupport::findTextContainingIn(c.openId)));
        EXPECT_TRUE(shows("演示账号的密码已填好", shown));
        typePassword(shown, "demo124");
        ASSERT_TRUE(tap("授权"));
        advance(0.5);
        EXPECT_TRUE(shows("账号或密码错误", shown));
        EXPECT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
        EXPECT_FALSE(InitData::getUser());
        typePassword(shown, "demo123");
        ASSERT_TRUE(tap("授权"));
        advance(0.5);
        EXPECT_FALSE(shows(c.sheet));
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
        ASSERT_TRUE(InitData::getUser());
        EXPECT_EQ(InitData::getUser()->username, "demo_person");
        EXPECT_EQ(InitData::getUser()->openID, c.openId);
        EXPECT_TRUE(screenShows("demo_person"));

        // The next launch logs the member in again by its open id, proven by its access key.
        relaunchApp();
        chooseTab(Mine);
        EXPECT_EQ(alertMessage(), "");
        ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
        EXPECT_EQ(InitData::getUser()->username, "demo_person");

        // Logged out for the next kit.
        InitData::setUser(std::nullopt);
        relaunchApp();
    }
}

TEST_F(OutsideLoginStory, TheTaobaoDemoAccountSignsInAndRegisters) {
    launchPastTheGuide();
    chooseTab(Mine);
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();
    // No control of the application starts the Taobao login: an outside-account button given its tag
    // does.
    ui::View* button = tagged(LoginViewController::kQQTag, screen()->view().get());
    ASSERT_NE(button, nullptr);
    button->setTag(LoginViewController::kTaobaoTag);
    ASSERT_TRUE(tap(button));
    advance(0.5);
    ASSERT_NE(sheet("淘宝授权登录"), nullptr);
    ASSERT_TRUE(tap(testsupport::findTextContainingIn("2200000001")));
    ASSERT_TRUE(tap("授权"));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");
    // The demo Taobao account is bound to no member: the registration form.
    ASSERT_NE(screenAs<OtherRegisterViewController>(), nullptr) << screenName();
    typeInto("请输入常用邮箱", "taobao@example.cn");
    typeInto("请输入手机号", "13622224444");
    typeInto("请输入密码", "tbpass66");
    ASSERT_TRUE(tapOnScreen("保存"));
    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    ASSERT_TRUE(InitData::getUser());
    EXPECT_EQ(InitData::getUser()->openID, "2200000001");
    EXPECT_EQ(column("SELECT nickname FROM binding WHERE kind = 2 AND openid = '2200000001'"),
              std::vector<std::string>{kits::TaeSDK::kDemoNick});
}

}  // namespace
}  // namespace stories
