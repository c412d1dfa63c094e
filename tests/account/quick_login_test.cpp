// The quick login by SMS code: the code button and its countdown, the login, and where the member
// lands.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "AccountFixture.h"
#include "account/LoginViewController.h"
#include "account/QuickLoginViewController.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace accounttest {
namespace {

class QuickLoginTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        ui::ClassRegistry::add<QuickLoginViewController>("QuickLoginViewController");
        ui::ClassRegistry::add<NamedStub<5>>("SomeScreen");
    }
    // The login screen at the root of the Mine tab opens the quick login; with `sign` 1 the login
    // screen is first pushed over another screen, as an action that needs a member does.
    QuickLoginViewController* openQuickLogin(int sign) {
        launchApp();
        if (sign > 0) {
            mine()->pushAndDisplayViewController(ui::ClassRegistry::make("SomeScreen"));
            auto login = ui::make<LoginViewController>();
            login->setSign(sign);
            mine()->pushAndDisplayViewController(login);
            settle();
        }
        topAs<LoginViewController>()->quickLogin();
        settle();
        // The sign handed over decides where the member lands (see the last test).
        auto* quick = topAs<QuickLoginViewController>();
        EXPECT_NE(quick, nullptr);
        return quick;
    }
    // The code label, found while it reads "获取验证码", and the transparent button over it.
    std::pair<ui::Label*, ui::Button*> codeButton() {
        auto* label = dynamic_cast<ui::Label*>(text("获取验证码", top()->view().get()));
        return {label, label ? dynamic_cast<ui::Button*>(testsupport::controlOver(*label)) : nullptr};
    }
    std::vector<std::string> alerts() {
        std::vector<std::string> seen;
        while (!alertMessage().empty() && seen.size() < 5) {
            seen.push_back(alertMessage());
            answerAlert("确定");
        }
        return seen;
    }
};

TEST_F(QuickLoginTest, ACodeSentStartsTheCountdownAndARefusalLeavesTheButtonReady) {
    struct Case {
        const char* name;
        Service reply;
        double after;
        std::string label;
        bool takesTaps;
    };
    const Case cases[] = {
        {"sent, at once", Service::status(1), 0, "已发送(60秒)", false},
        {"sent, 1 s", Service::status(1), 1, "已发送(59秒)", false},
        {"sent, 59 s", Service::status(1), 59, "已发送(1秒)", false},
        {"sent, 60 s", Service::status(1), 60, "获取验证码", true},
        {"refused", Service::status(0, nullptr, "手机号未注册"), 0, "获取验证码", true},
        {"refused, 1 s", Service::status(0, nullptr, "手机号未注册"), 1, "获取验证码", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        service.on("login", "send_code", c.reply);
        auto* quick = openQuickLogin(0);
        ASSERT_NE(quick, nullptr);
        EXPECT_EQ(testsupport::barTitle(*mine()), "快捷登录");
        typeInto("请输入手机号", "13800000000");
        const auto [label, button] = codeButton();
        ASSERT_NE(button, nullptr);
        size_t start = mark();
        ASSERT_TRUE(tap(button));
        alerts();
        const auto asked = sent(start, "login");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "send_code");
        EXPECT_EQ(asked[0].field("mobile"), "13800000000");
        advance(c.after);
        EXPECT_EQ(label->text(), c.label);
        EXPECT_EQ(button->isUserInteractionEnabled(), c.takesTaps);
        // A request on the button's action goes out only when it takes taps.
        start = mark();
        button->sendActions(ui::ControlEvent::TouchUpInside);
        settle();
        alerts();
        EXPECT_EQ(sent(start, "login").size(), c.takesTaps ? 1u : 0u);
    }
}

TEST_F(QuickLoginTest, AnEmptyCodeIsAlertedAndNothingIsSent) {
    auto* quick = openQuickLogin(0);
    ASSERT_NE(quick, nullptr);
    typeInto("请输入手机号", "13800000000");
    const size_t start = mark();
    ASSERT_TRUE(press("登录"));
    EXPECT_EQ(alerts(), std::vector<std::string>{"验证码不能为空!"});
    EXPECT_TRUE(receivedSince(start).empty());
    EXPECT_EQ(top(), quick);
}

TEST_F(QuickLoginTest, ARefusedLoginKeepsTheScreenAndNoSession) {
    service.on("login", "phone_login", Service::status(0, nullptr, "验证码错误"));
    auto* quick = openQuickLogin(0);
    ASSERT_NE(quick, nullptr);
    typeInto("请输入手机号", "13800000000");
    typeInto("请输入验证码", "123456");
    ASSERT_TRUE(press("登录"));
    EXPECT_EQ(alerts(), std::vector<std::string>{"验证码错误"});
    EXPECT_EQ(top(), quick);
    EXPECT_EQ(field("请输入验证码")->text(), "123456");
    EXPECT_FALSE(InitData::getUser().has_value());
}

TEST_F(QuickLoginTest, TheMemberLandsByKindAndProfileAndTheLoginScreenGoes) {
    struct Case {
        int utype;
        bool profile;
        int sign;
        std::string top;
        size_t depth;
    };
    // A person without a resume starts one over the member centre, the tab's root, so that back
    // leads somewhere.
    const Case cases[] = {
        {2, true, 0, "UserCenterViewController", 1},
        {2, false, 0, "CreateResumeViewController", 2},
        {1, true, 0, "CompanyCenterViewController", 1},
        {1, false, 0, "EditCompanyViewController", 1},
        {2, true, 1, "SomeScreen", 2},
        {1, false, 1, "SomeScreen", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top + " sign " + std::to_string(c.sign) + " utype " + std::to_string(c.utype));
        TearDown();
        InitData::setUser(std::nullopt);  // the member of the case before is not in
        SetUp();
        service.on("login", "phone_login", member(31, "13800000000", c.utype, c.profile));
        auto* quick = openQuickLogin(c.sign);
        ASSERT_NE(quick, nullptr);
        typeInto("请输入手机号", "13800000000");
        typeInto("请输入验证码", "4321");
        const size_t start = mark();
        ASSERT_TRUE(press("登录"));
        EXPECT_EQ(alerts(), std::vector<std::string>{});
        const auto asked = sent(start, "login");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "phone_login");
        EXPECT_EQ(asked[0].field("mobile"), "13800000000");
        EXPECT_EQ(asked[0].field("verifycode"), "4321");
        ASSERT_NE(top(), nullptr);
        EXPECT_TRUE(ui::ClassRegistry::isKindOf(*top(), c.top)) << topName();
        EXPECT_EQ(mine()->controllers().size(), c.depth);
        if (c.sign == 0) {
            EXPECT_TRUE(ui::ClassRegistry::isKindOf(*mine()->controllers().front(),
                                                    c.utype == 2 ? "UserCenterViewController" : c.top));
        }
        // No login screen stays above the tab's root (with sign 0 not even there).
        const auto& screens = mine()->controllers();
        for (size_t i = c.sign > 0 ? 1 : 0; i < screens.size(); ++i) {
            const auto& screen = screens[i];
            EXPECT_FALSE(ui::ClassRegistry::isKindOf(*screen, "LoginViewController"));
            EXPECT_FALSE(ui::ClassRegistry::isKindOf(*screen, "QuickLoginViewController"));
        }
        const auto user = InitData::getUser();
        ASSERT_TRUE(user.has_value());
        EXPECT_EQ(user->username, "13800000000");
        EXPECT_EQ(user->utype, c.utype);
        EXPECT_EQ(user->userpwd, "");
        EXPECT_EQ(user->openID, "");
    }
}

}  // namespace
}  // namespace accounttest
