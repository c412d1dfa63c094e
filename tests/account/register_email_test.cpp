/*
 * Drives e-mail registration through the real screens and checks the request sent, the session
 * kept and the screen that follows. The fixture class walks from the login screen to the form and
 * fills its four fields; a test scripts the "reg" reply before it presses the button, then reads
 * the requests sent since a mark. A person (utype 2) and a company (utype 1) use the same form but
 * end with different sessions and different next screens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/RegisterMainViewController.h"
#include "account/RegisterViewController.h"
#include "ui/Button.h"

namespace accounttest {
namespace {

class RegisterTest : public AccountFixture {
  protected:
    // From the login screen to the person's e-mail form, as a person goes.
    void openForm() {
        launchApp();
        press("免费注册");
        // The void return type is what allows ASSERT_EQ here. A failure leaves only this helper,
        // and the calling test goes on.
        ASSERT_EQ(topName(), "RegisterMainViewController");
        // This button leads to the person's form. The company's form is reached through
        // qiyezhuce(), as the company test does.
        tap(one<ui::Button>(top()->view().get()));
        ASSERT_EQ(topName(), "RegisterViewController");
    }
    void fillForm(const std::string& name, const std::string& email, const std::string& pwd,
                  const std::string& again) {
        typeInto("请输入用户名", name);
        typeInto("请输入常用邮箱", email);
        typeInto("请输入6-18位密码", pwd);
        typeInto("请确认密码", again);
    }
};

TEST_F(RegisterTest, FormIsCheckedInRowOrderBeforeAnythingIsSent) {
    struct Case {
        std::string name, email, pwd, again, alert;
    };
    // The second row has three faults, and only the first in row order is alerted. Passwords of 5
    // and 19 characters are refused, those of 6 and 18 pass, and the repeat is compared with
    // regard to case. Of the address the form checks only that it is not empty, so
    // "not-an-address" is sent.
    const std::vector<Case> cases = {
        {"", "", "", "", "请输入用户名"},
        {"anna", "", "12345", "x", "请输入常用邮箱"},
        {"anna", "a@b.cn", "", "", "请输入6-18位密码"},
        {"anna", "a@b.cn", "12345", "12345", "请输入6-18位密码"},
        {"anna", "a@b.cn", "1234567890123456789", "1234567890123456789", "请输入6-18位密码"},
        {"anna", "a@b.cn", "Secret1", "secret1", "两次输入密码不同"},
        {"anna", "not-an-address", "123456", "123456", ""},
        {"anna", "a@b.cn", "123456789012345678", "123456789012345678", ""},
    };
    openForm();
    // The service refuses even the entries that pass the form's own checks, which keeps the form
    // on top for the next case. A successful registration would replace it.
    service.on("reg", "email_reg", Service::status(0, nullptr, "用户名已存在"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert + " " + c.pwd);
        fillForm(c.name, c.email, c.pwd, c.again);
        const size_t start = mark();
        press("注册");
        const auto regs = sent(start, "reg");
        // An empty alert text marks a case that the form lets through to the service.
        if (c.alert.empty()) {
            ASSERT_EQ(regs.size(), 1u);
            EXPECT_EQ(regs[0].act, "email_reg");
            EXPECT_EQ(regs[0].field("utype"), "2");
            EXPECT_EQ(regs[0].field("username"), c.name);
            EXPECT_EQ(regs[0].field("email"), c.email);
            EXPECT_EQ(regs[0].field("password"), c.pwd);
            EXPECT_EQ(regs[0].field("password_two"), c.again);
            // Refused: the form keeps its texts.
            EXPECT_EQ(alertMessage(), "用户名已存在");
            answerAlert("确定");
            EXPECT_EQ(topName(), "RegisterViewController");
            EXPECT_EQ(field("请输入用户名")->text(), c.name);
        } else {
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_TRUE(regs.empty());
        }
    }
}

TEST_F(RegisterTest, PersonKeepsOnlyTheTypedNameAndPasswordAndCreatesAResume) {
    openForm();
    service.on("reg", "email_reg", member(21, "anna", 2));
    fillForm("anna", "anna@example.cn", "secret1", "secret1");
    press("注册");
    EXPECT_EQ(topName(), "CreateResumeViewController");
    // The form replaced itself; the login screen is below.
    ASSERT_EQ(mine()->controllers().size(), 2u);
    const auto session = InitData::getUser();
    ASSERT_TRUE(session.has_value());
    // Only the typed name and password are set, and the rest keeps its defaults, although the
    // service replied with a full member record.
    T_User expected;
    expected.username = "anna";
    expected.userpwd = "secret1";
    EXPECT_EQ(*session, expected);
}

TEST_F(RegisterTest, CompanyKeepsTheServicesRecordAndGetsTheProfileForm) {
    launchApp();
    auto choice = ui::make<RegisterMainViewController>();
    mine()->pushAndDisplayViewController(choice);
    choice->qiyezhuce();
    settle();
    ASSERT_EQ(topName(), "RegisterViewController");
    // The reply must be in place before "注册" is pressed, since the press sends the request.
    service.on("reg", "email_reg", member(22, "acme", 1));
    fillForm("acme", "hr@acme.cn", "secret1", "secret1");
    const size_t start = mark();
    press("注册");
    // The form registers a company.
    const auto regs = sent(start, "reg");
    ASSERT_EQ(regs.size(), 1u);
    EXPECT_EQ(regs[0].field("utype"), "1");
    EXPECT_EQ(topName(), "EditCompanyViewController");
    const auto session = InitData::getUser();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->ID, 22);
    EXPECT_EQ(session->utype, 1);
    // Unlike a person's, a company's session does not hold the typed password; the ID and utype
    // come from the reply.
    EXPECT_EQ(session->userpwd, "");
}

TEST_F(RegisterTest, PhoneRegistrationOnlyFromTheTopAndBackToLogin) {
    openForm();
    EXPECT_TRUE(shows("手机注册"));
    tap("手机注册");
    EXPECT_EQ(topName(), "PhoneRegistViewController");
    // The bar button belongs to the form while it is the top only.
    EXPECT_TRUE(mine()->getRightBtn().empty());
    mine()->dismissViewController();
    settle();
    ASSERT_EQ(topName(), "RegisterViewController");
    EXPECT_EQ(mine()->getRightBtn().size(), 1u);
    press("已有账号，立即登陆>>");
    EXPECT_EQ(topName(), "LoginViewController");
    // Going to the login goes back to the root: neither the form nor the screen for the choice
    // stays on the stack.
    EXPECT_EQ(mine()->controllers().size(), 1u);
}

}  // namespace
}  // namespace accounttest
