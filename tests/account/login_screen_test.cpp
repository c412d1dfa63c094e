/*
 * Runs the login screen inside the launched app against a scripted service and checks which login
 * request goes out, which screen ends on top and what member is left in InitData. A reply has to
 * be set with service.on before the step that asks for it, because a stored member is logged in as
 * soon as the screen is shown. Requests are counted from a mark() taken before the step to the
 * sent() call after it. The table tests rebuild the fixture by hand for each case, so no case
 * starts on the screens of the one before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/FindPwdViewController.h"
#include "account/LoginViewController.h"
#include "account/RegisterMainViewController.h"
#include "ui/ActionSheet.h"

namespace accounttest {
namespace {

class LoginScreenTest : public AccountFixture {
  protected:
    // Null until the app runs and its welcome screen presents a tab bar controller. The cast also
    // gives null for any other presented screen, so the tests assert the pointer before they use
    // it.
    ui::TabBarController* tabs() const {
        return app && app->welcome()
                   ? dynamic_cast<ui::TabBarController*>(app->welcome()->presentedViewController())
                   : nullptr;
    }
    // Puts a member in InitData as if kept from an earlier run, so the tests call it before
    // launchApp. The type is fixed at 2 even where the service then answers 1: the "company by
    // open id" case expects the session to end with the type of the reply.
    void storeMember(const std::string& username, const std::string& userpwd, const std::string& openID) {
        T_User stored;
        stored.username = username;
        stored.userpwd = userpwd;
        stored.openID = openID;
        stored.utype = 2;
        InitData::setUser(stored);
    }
};

TEST_F(LoginScreenTest, StoredMemberIsLoggedInAgainAsTheRecordAllows) {
    struct Case {
        const char* name;
        // nullopt means no record at all. A record is read by index, so a case has to give all
        // three strings, empty ones included.
        std::optional<std::vector<std::string>> stored;  // username, userpwd, openID
        std::string act;                                 // "" nothing sent
        std::string username, password, agencyId;
        std::string top;
    };
    const std::vector<Case> cases = {
        {"none", std::nullopt, "", "", "", "", "LoginViewController"},
        {"open id wins over a password", std::vector<std::string>{"anna", "secret1", "OID-1"},
         "username_login", "", "", "OID-1", "UserCenterViewController"},
        {"name and password", std::vector<std::string>{"anna", "secret1", ""}, "username_login", "anna",
         "secret1", "", "UserCenterViewController"},
        {"no password waits", std::vector<std::string>{"anna", "", ""}, "", "", "", "",
         "LoginViewController"},
        {"spaces count as filled", std::vector<std::string>{"  ", "  ", ""}, "username_login", "  ", "  ", "",
         "UserCenterViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already run SetUp once, so each pass first tears that down, and the last
        // SetUp here is matched by GoogleTest's own TearDown. Clearing the member in between keeps
        // the previous case's login out of this one.
        TearDown();
        InitData::setUser(std::nullopt);
        SetUp();
        if (c.stored) storeMember((*c.stored)[0], (*c.stored)[1], (*c.stored)[2]);
        service.on("login", "username_login", member(7, "anna", 2));
        const size_t start = mark();
        launchApp();
        const auto logins = sent(start, "login");
        // A wrong count ends the test here, since logins[0] below would be out of range if nothing
        // had been sent.
        ASSERT_EQ(logins.size(), c.act.empty() ? 0u : 1u);
        if (!c.act.empty()) {
            EXPECT_EQ(logins[0].act, c.act);
            EXPECT_EQ(logins[0].field("username").value_or(""), c.username);
            EXPECT_EQ(logins[0].field("password").value_or(""), c.password);
            EXPECT_EQ(logins[0].field("agency_id").value_or(""), c.agencyId);
        }
        EXPECT_EQ(alertMessage(), "");
        EXPECT_EQ(topName(), c.top);
    }
}

TEST_F(LoginScreenTest, RoutingAfterALoginFollowsTheMemberAndTheSign) {
    struct Case {
        const char* name;
        int sign;
        int utype;
        bool profile;
        bool byOpenId;
        std::string top;
        std::string openID;
    };
    const std::vector<Case> cases = {
        {"person", 0, 2, false, false, "UserCenterViewController", ""},
        {"person with profile", 0, 2, true, false, "UserCenterViewController", ""},
        {"company with profile", 0, 1, true, false, "CompanyCenterViewController", ""},
        {"company without profile", 0, 1, false, false, "EditCompanyViewController", ""},
        {"company by open id", 0, 1, false, true, "CompanyCenterViewController", "OID-9"},
        {"pushed to log in: company without profile just closes", 1, 1, false, false,
         "UserCenterViewController", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        InitData::setUser(std::nullopt);
        SetUp();
        if (c.byOpenId) storeMember("", "", "OID-9");
        service.on("login", "username_login", member(9, "bob", c.utype, c.profile));
        launchApp();
        if (c.sign > 0) {
            // A member screen below, and the login pushed on it by an action that needs a member.
            mine()->popAndPushViewController(ui::ClassRegistry::make("UserCenterViewController"));
            auto login = ui::make<LoginViewController>();
            // The sign is set before the push, so the screen has it when it is shown. With sign 1
            // a company without a profile ends on the UserCenterViewController below; with sign 0
            // the same member lands on EditCompanyViewController.
            login->setSign(1);
            mine()->pushAndDisplayViewController(login);
            settle();
        }
        // With an open id the launch itself has logged the member in, so there is no form left to
        // fill.
        if (!c.byOpenId) {
            typeInto("请输入用户名/邮箱/手机号", "bob");
            typeInto("请输入密码", "pw123456");
            press("登录");
        }
        EXPECT_EQ(topName(), c.top);
        const auto session = InitData::getUser();
        ASSERT_TRUE(session.has_value());
        EXPECT_EQ(session->utype, c.utype);
        EXPECT_EQ(session->openID, c.openID);
        EXPECT_EQ(session->userpwd, c.byOpenId ? "" : "pw123456");
        if (c.sign == 0) {
            ASSERT_NE(tabs(), nullptr);
            EXPECT_FALSE(tabs()->isTabBarHidden());
        }
    }
}

TEST_F(LoginScreenTest, PasswordLoginAfterARefusedOpenIdLoginStoresNoOpenId) {
    storeMember("", "", "OID-OLD");
    service.on("login", "username_login", Service::status(0, nullptr, "账号不存在"));
    launchApp();
    EXPECT_EQ(alertMessage(), "账号不存在");
    answerAlert("确定");
    showMine();
    EXPECT_EQ(topName(), "LoginViewController");

    service.on("login", "username_login", member(3, "anna", 2));
    typeInto("请输入用户名/邮箱/手机号", "anna");
    typeInto("请输入密码", "secret1");
    size_t start = mark();
    press("登录");
    ASSERT_EQ(sent(start, "login").size(), 1u);
    EXPECT_EQ(sent(start, "login")[0].field("username"), "anna");
    const auto session = InitData::getUser();
    ASSERT_TRUE(session.has_value());
    // If the refused OID-OLD were kept here, it would win over the password at the next automatic
    // login, as the open id does in the first table test.
    EXPECT_EQ(session->openID, "");
    EXPECT_EQ(session->userpwd, "secret1");

    // The next stored-member login goes by name and password, not by the stale open id. The mark comes
    // first: the screen sends its login as it is shown, and the request may reach the service at once.
    start = mark();
    mine()->popAndPushViewController(ui::make<LoginViewController>());
    settle();
    const auto again = sent(start, "login");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].field("username"), "anna");
    // The field must be missing, not merely empty, which is stricter than the value_or("")
    // comparison in the table test.
    EXPECT_FALSE(again[0].field("agency_id").has_value());
}

TEST_F(LoginScreenTest, EmptyFieldsAreAlertedAndNothingIsSent) {
    launchApp();
    // The pairs cover both fields empty, the password missing and the name missing. The alert is
    // answered on each pass so that the next press meets the form again.
    for (const auto& [user, pass] :
         std::vector<std::pair<std::string, std::string>>{{"", ""}, {"anna", ""}, {"", "x"}}) {
        field("请输入用户名/邮箱/手机号")->setText(user);
        field("请输入密码")->setText(pass);
        const size_t start = mark();
        press("登录");
        EXPECT_EQ(alertMessage(), "用户名与密码不能为空");
        answerAlert("确定");
        EXPECT_TRUE(sent(start, "login").empty());
    }
}

TEST_F(LoginScreenTest, RefusedLoginKeepsTheScreenAndItsFields) {
    launchApp();
    service.on("login", "username_login", Service::status(0, nullptr, "密码错误"));
    typeInto("请输入用户名/邮箱/手机号", "anna");
    typeInto("请输入密码", "wrong1");
    press("登录");
    EXPECT_EQ(alertMessage(), "密码错误");
    answerAlert("确定");
    EXPECT_EQ(topName(), "LoginViewController");
    // The field is looked up by what it holds, not by its placeholder, so this also depends on the
    // entry having survived the refusal.
    EXPECT_EQ(field("anna")->text(), "anna");
    EXPECT_FALSE(InitData::getUser().has_value());
}

TEST_F(LoginScreenTest, ForgottenPasswordSheetOpensRecoveryOfTheChosenKind) {
    // The recovery by mobile number asks for the number, the one by e-mail for the address.
    for (const auto& [button, placeholder] : std::vector<std::pair<std::string, std::string>>{
             {"手机找回密码", "请输入手机号"}, {"邮箱找回密码", "请输入已注册的邮箱"}}) {
        SCOPED_TRACE(button);
        TearDown();
        SetUp();
        launchApp();
        tap("忘记密码?");
        tap(button);
        advance(0.5);
        auto* find = topAs<FindPwdViewController>();
        ASSERT_NE(find, nullptr);
        // Both buttons open the same class, so the placeholder on its view is what tells the two
        // kinds of recovery apart.
        EXPECT_TRUE(shows(placeholder, find->view().get()));
    }
    TearDown();
    SetUp();
    launchApp();
    tap("忘记密码?");
    tap("取消");
    advance(0.5);
    EXPECT_EQ(topName(), "LoginViewController");
}

TEST_F(LoginScreenTest, RegisterHidesTheTabBarAndOpensTheChoice) {
    launchApp();
    tap("免费注册");
    EXPECT_EQ(topName(), "RegisterMainViewController");
    ASSERT_NE(tabs(), nullptr);
    EXPECT_TRUE(tabs()->isTabBarHidden());
}

}  // namespace
}  // namespace accounttest
