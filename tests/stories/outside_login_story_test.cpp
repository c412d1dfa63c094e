// Story 5: a QQ login (the authorisation scripted through the QQ kit's stand-in) of an account the
// service knows no member for leads to the registration form, then to the member centre; the next
// launch logs the member in by the open id without a word.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/LoginViewController.h"
#include "account/OtherRegisterViewController.h"
#include "account/UserCenterViewController.h"
#include "core/InitData.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "support/ViewFinder.h"
#include "ui/Label.h"

namespace stories {
namespace {

constexpr const char* kOpenId = "QQ-7F3A0042";

class OutsideLoginStory : public StoryFixture {};

TEST_F(OutsideLoginStory, AnUnknownQQAccountRegistersAndIsLoggedInByItsOpenIdOnTheNextLaunch) {
    launchPastTheGuide();
    chooseTab(Mine);
    ASSERT_NE(screenAs<LoginViewController>(), nullptr) << screenName();

    // The person taps the QQ button and, in the QQ application, allows the login.
    kits::TencentOAuth::scriptLogin(
        {kits::QQOutcome::Kind::LoggedIn, kits::TencentOAuth::tokenFor(kOpenId), kOpenId, "小周"});
    ASSERT_TRUE(tap(tagged(LoginViewController::kQQTag, screen()->view().get())));
    advance(0.5);
    EXPECT_EQ(alertMessage(), "");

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
    ASSERT_TRUE(InitData::getUser());
    const T_User member = *InitData::getUser();
    EXPECT_EQ(member.openID, kOpenId);
    EXPECT_EQ(member.utype, 2);
    EXPECT_TRUE(screenShows(member.username));
    EXPECT_EQ(column(std::string("SELECT uid FROM binding WHERE kind = 0 AND openid = '") + kOpenId + "'"),
              std::vector<std::string>{std::to_string(member.ID)});

    // ---- The next launch: no QQ screen, no alert, straight to the member centre.
    relaunchApp();
    EXPECT_EQ(alertMessage(), "");
    chooseTab(Mine);
    EXPECT_EQ(alertMessage(), "");
    ASSERT_NE(screenAs<UserCenterViewController>(), nullptr) << screenName();
    EXPECT_EQ(stackOfTab(Mine)->controllers().size(), 1u);
    ASSERT_TRUE(InitData::getUser());
    EXPECT_EQ(InitData::getUser()->username, member.username);
    EXPECT_EQ(InitData::getUser()->openID, kOpenId);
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

        // The kit's sheet offers a new account and the demo account: the person picks the demo one.
        ASSERT_TRUE(tap(tagged(c.button, screen()->view().get())));
        advance(0.5);
        ASSERT_NE(text(c.sheet), nullptr);
        ASSERT_TRUE(tap(testsupport::findTextContainingIn(c.openId)));
        ASSERT_TRUE(tap("授权"));
        advance(0.5);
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

}  // namespace
}  // namespace stories
