#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AccountFixture.h"
#include "account/PhoneRegistViewController.h"
#include "account/RegisterViewController.h"
#include "net/ITF_Apply.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "support/TempFolder.h"
#include "ui/Button.h"

namespace accounttest {
namespace {

// The account screens against the stand-in service, started in-process on an empty store.
class StandInTest : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        standIn = std::make_unique<testsupport::StandIn>(
            folder(), testsupport::StandInOptions{.store = testsupport::StandInOptions::Store::Empty});
    }
    void TearDown() override {
        AccountFixture::TearDown();
        standIn.reset();
    }
    std::filesystem::path folder() const { return data.path() / "stand-in"; }
    // The address is set after the launch, so it holds for the steps that follow whatever the
    // launch itself did to it.
    void launchOnStandIn() {
        launchApp();
        InitData::setServiceUrl(standIn->baseUrl());
    }
    // Finds the button by its place: it is the view right after the label among the label's
    // siblings. Null if the label is not shown, is the last sibling or is followed by something
    // other than a button. Writing the bound as i + 1 keeps row[i + 1] in range.
    ui::Button* codeButton() {
        ui::View* label = text("获取验证码", top()->view().get());
        if (!label) return nullptr;
        const auto& row = label->superview()->subviews();
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            if (row[i].get() == label) return dynamic_cast<ui::Button*>(row[i + 1].get());
        }
        return nullptr;
    }

    // On an empty store, on a clock of its own (its codes may be asked for once a minute).
    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(StandInTest, PersonRegisteredByEmailIsLoggedInByTheLoginScreen) {
    launchOnStandIn();
    press("免费注册");
    tap(one<ui::Button>(top()->view().get()));
    ASSERT_EQ(topName(), "RegisterViewController");
    typeInto("请输入用户名", "wangfang01");
    typeInto("请输入常用邮箱", "wangfang01@example.cn");
    typeInto("请输入6-18位密码", "secret123");
    typeInto("请确认密码", "secret123");
    press("注册");
    ASSERT_EQ(alertMessage(), "");
    ASSERT_EQ(topName(), "CreateResumeViewController");

    // Back on the login screen, the stored member is logged in and sees the member centre.
    mine()->dismissViewController();
    // The login screen sends its request on being shown again, using the name and password that
    // registration stored, so nothing is typed here.
    settle();
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(topName(), "UserCenterViewController");
    const auto session = InitData::getUser();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->username, "wangfang01");
    EXPECT_EQ(session->utype, 2);
    EXPECT_GT(session->ID, 0);
    EXPECT_EQ(session->userpwd, "secret123");
}

TEST_F(StandInTest, AUserNameOfAnEmailAddressIsRefusedAndTheFormKeepsItsEntries) {
    launchOnStandIn();
    press("免费注册");
    tap(one<ui::Button>(top()->view().get()));
    ASSERT_EQ(topName(), "RegisterViewController");
    // The login screen takes an e-mail address in the user name's field: no name may look like one.
    typeInto("请输入用户名", "wf@example.cn");
    typeInto("请输入常用邮箱", "wf01@example.cn");
    typeInto("请输入6-18位密码", "secret123");
    typeInto("请确认密码", "secret123");
    press("注册");
    EXPECT_EQ(alertMessage(), "用户名不能是邮箱地址");
    answerAlert("确定");
    ASSERT_EQ(topName(), "RegisterViewController");
    EXPECT_FALSE(InitData::getUser().has_value());
    ASSERT_NE(field("wf@example.cn"), nullptr);
    ASSERT_NE(field("wf01@example.cn"), nullptr);
    // Another name registers with the entries kept.
    typeInto("wf@example.cn", "wangfang01");
    // Only the name was replaced. Success therefore also shows that the address and both passwords
    // were still in the form.
    press("注册");
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(topName(), "CreateResumeViewController");
    ASSERT_TRUE(InitData::getUser().has_value());
    EXPECT_EQ(InitData::getUser()->username, "wangfang01");
}

TEST_F(StandInTest, PasswordRecoveredByPhoneLogsIn) {
    const std::string mobile = "13912345678";
    // A person registered by mobile number.
    ASSERT_TRUE(ITF_Apply().sendCodeByType(2, mobile).has_value());
    const std::optional<std::string> regCode = service::Service::lastCode(folder(), mobile);
    ASSERT_TRUE(regCode.has_value());
    ASSERT_TRUE(ITF_Apply().phoneRegisterByType(2, *regCode, mobile, "oldpass1").has_value());

    standIn->clock += 61;
    launchOnStandIn();
    press("忘记密码?");
    tap("手机找回密码");
    advance(0.5);
    ASSERT_EQ(topName(), "FindPwdViewController");
    typeInto("请输入手机号", mobile);
    tap(codeButton());
    ASSERT_EQ(alertMessage(), "");
    ASSERT_TRUE(shows("已发送(60秒)"));
    const std::optional<std::string> code = service::Service::lastCode(folder(), mobile);
    ASSERT_TRUE(code.has_value());
    // A code equal to the first would leave it open whether the recovery had made a new one.
    ASSERT_NE(code, regCode);
    typeInto("请输入验证码", *code);
    press("下一步");
    ASSERT_EQ(alertMessage(), "");
    ASSERT_EQ(topName(), "SetPwdViewController");
    // The two password fields are reached through their title labels: each label shares its parent
    // view with the field it names.
    for (const char* title : {"新密码", "确认密码"}) {
        ui::View* label = text(title, top()->view().get());
        ASSERT_NE(label, nullptr);
        one<ui::TextField>(label->superview())->setText("newpass2");
    }
    press("重置密码");
    ASSERT_EQ(alertMessage(), "");
    tap("确定");
    ASSERT_EQ(topName(), "LoginViewController");

    typeInto("请输入用户名/邮箱/手机号", mobile);
    typeInto("请输入密码", "newpass2");
    press("登录");
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(topName(), "UserCenterViewController");
    ASSERT_TRUE(InitData::getUser().has_value());
    EXPECT_EQ(InitData::getUser()->userpwd, "newpass2");
}

TEST_F(StandInTest, PhoneRegistrationLeavesTheCodeCheckToTheService) {
    launchOnStandIn();
    auto form = ui::make<PhoneRegistViewController>();
    form->setType(2);
    mine()->pushAndDisplayViewController(form);
    settle();
    const std::string mobile = "13912340077";
    typeInto("请输入手机号", mobile);
    tap(codeButton());
    ASSERT_EQ(alertMessage(), "");
    // The service keeps its code to itself: the code typed goes to it, and its refusal shows.
    const std::optional<std::string> code = service::Service::lastCode(folder(), mobile);
    ASSERT_TRUE(code.has_value());
    // A wrong code: the service's refusal, the form as it was.
    const std::string wrong = *code == "111111" ? "222222" : "111111";
    typeInto("请输入验证码", wrong);
    typeInto("请输入6-18位密码", "secret1");
    press("注册");
    EXPECT_EQ(alertMessage(), "验证码错误或已过期");
    answerAlert("确定");
    EXPECT_EQ(topName(), "PhoneRegistViewController");
    EXPECT_FALSE(InitData::getUser().has_value());
    // The right one registers.
    typeInto(wrong, *code);
    // The same code is still accepted after the wrong attempt, so a refusal must not use it up.
    press("注册");
    EXPECT_EQ(alertMessage(), "");
    EXPECT_EQ(topName(), "CreateResumeViewController");
    ASSERT_TRUE(InitData::getUser().has_value());
    EXPECT_EQ(InitData::getUser()->username, mobile);
}

}  // namespace
}  // namespace accounttest
