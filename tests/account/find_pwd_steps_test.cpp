/*
 * Walks through the password recovery by phone or by email, from the login screen's sheet over the
 * code screen to the screen for the new password. All steps ask for the one operation setpwd with
 * the kind as act; the field pact tells them apart, as send_code, verify_code and set_password in
 * that order. The tests script one answer per act, which then serves each step of that kind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/FindPwdViewController.h"
#include "account/SetPwdViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace accounttest {
namespace {

class FindPwdTest : public AccountFixture {
  protected:
    // The recovery screen of the kind, opened from the login screen's sheet.
    void openRecovery(int sign) {
        launchApp();
        press("忘记密码?");
        tap(sign == 0 ? "手机找回密码" : "邮箱找回密码");
        // The choice in the sheet takes time to play out, so the clock moves on before the top
        // screen is read.
        advance(0.5);
        ASSERT_EQ(topName(), "FindPwdViewController");
    }
    // The field in the row titled so.
    ui::TextField* fieldOfRow(std::string_view title) {
        ui::View* label = text(title, top()->view().get());
        return label ? one<ui::TextField>(label->superview()) : nullptr;
    }
    // The transparent code button over its label.
    ui::Button* codeButton() {
        ui::View* label = text("获取验证码", top()->view().get());
        if (!label) return nullptr;
        const auto& row = label->superview()->subviews();
        // The button is the label's next sibling. The bound i + 1 keeps row[i + 1] inside the
        // list, so a label that stands last gives null.
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            if (row[i].get() == label) return dynamic_cast<ui::Button*>(row[i + 1].get());
        }
        return nullptr;
    }
};

TEST_F(FindPwdTest, EachKindShowsItsLabelsAndSendsItsFieldsPerStep) {
    struct Case {
        int sign;
        std::string title, placeholder, act, addressField, address, hint;
    };
    const std::vector<Case> cases = {
        {0, "手机号", "请输入手机号", "phone", "mobile", "13800000000", "您已通过手机号验证，请输入新密码"},
        {1, "邮箱", "请输入已注册的邮箱", "email", "email", "anna@example.cn",
         "您已通过邮箱验证，请输入新密码"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sign);
        TearDown();
        SetUp();
        openRecovery(c.sign);
        EXPECT_TRUE(shows(c.title, top()->view().get()));
        service.on("setpwd", c.act, Service::status(1));

        typeInto(c.placeholder, c.address);
        size_t start = mark();
        tap(codeButton());
        auto asked = sent(start, "setpwd");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, c.act);
        EXPECT_EQ(asked[0].field("pact"), "send_code");
        EXPECT_EQ(asked[0].field(c.addressField), c.address);
        EXPECT_TRUE(shows("已发送(60秒)"));

        typeInto("请输入验证码", "778899");
        start = mark();
        press("下一步");
        asked = sent(start, "setpwd");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pact"), "verify_code");
        EXPECT_EQ(asked[0].field("verifycode"), "778899");
        EXPECT_FALSE(asked[0].field(c.addressField).has_value());
        // The new password's screen keeps the address: it goes out with the new password below.
        ASSERT_NE(topAs<SetPwdViewController>(), nullptr);
        EXPECT_TRUE(shows(c.hint, top()->view().get()));

        // The two entries differ and both go out as typed: the screen does not compare them before
        // sending.
        fieldOfRow("新密码")->setText("new1");
        fieldOfRow("确认密码")->setText("other2");
        start = mark();
        press("重置密码");
        asked = sent(start, "setpwd");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].field("pact"), "set_password");
        EXPECT_EQ(asked[0].field(c.addressField), c.address);
        EXPECT_EQ(asked[0].field("password"), "new1");
        EXPECT_EQ(asked[0].field("password_two"), "other2");

        EXPECT_TRUE(shows("重置密码成功， 请重新登录"));
        tap("确定");
        EXPECT_EQ(topName(), "LoginViewController");
        // Login is the tab's only screen again, so no step of the recovery can be reached by going
        // back.
        EXPECT_EQ(mine()->controllers().size(), 1u);
    }
}

TEST_F(FindPwdTest, EmptyEntriesAreAlertedAndNothingIsSent) {
    openRecovery(0);
    // Taken before both presses, so the one check at the end covers the code button and the next
    // step together.
    size_t start = mark();
    tap(codeButton());
    EXPECT_EQ(alertMessage(), "请输入手机号");
    answerAlert("确定");
    press("下一步");
    EXPECT_EQ(alertMessage(), "验证码不能为空!");
    answerAlert("确定");
    EXPECT_TRUE(sent(start, "setpwd").empty());

    service.on("setpwd", "phone", Service::status(1));
    // The code alone is enough to go on: no phone number was entered on this screen, and a single
    // digit passes.
    typeInto("请输入验证码", "1");
    press("下一步");
    ASSERT_EQ(topName(), "SetPwdViewController");
    start = mark();
    press("重置密码");
    EXPECT_EQ(alertMessage(), "密码不能为空!");
    answerAlert("确定");
    EXPECT_TRUE(sent(start, "setpwd").empty());
}

TEST_F(FindPwdTest, RefusedStepsKeepTheScreen) {
    openRecovery(1);
    // The one refusal answers the sending as well as the verifying, which is why the same message
    // is expected twice.
    service.on("setpwd", "email", Service::status(0, nullptr, "邮箱未注册"));
    typeInto("请输入已注册的邮箱", "nobody@example.cn");
    tap(codeButton());
    EXPECT_EQ(alertMessage(), "邮箱未注册");
    answerAlert("确定");
    // A refused send starts no countdown.
    EXPECT_TRUE(shows("获取验证码"));
    EXPECT_TRUE(codeButton()->isUserInteractionEnabled());
    typeInto("请输入验证码", "1234");
    press("下一步");
    EXPECT_EQ(alertMessage(), "邮箱未注册");
    answerAlert("确定");
    EXPECT_EQ(topName(), "FindPwdViewController");
}

}  // namespace
}  // namespace accounttest
