// The quick login against the stand-in service: the code it texts logs the member in.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AccountFixture.h"
#include "account/LoginViewController.h"
#include "account/QuickLoginViewController.h"
#include "service/Service.h"
#include "support/StandIn.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace accounttest {
namespace {

// Runs the app against a service that makes and checks real codes, in place of scripted replies.
class QuickLoginStandInTest : public AccountFixture {
  protected:
    void SetUp() override {
        // The base comes first, because folder() builds on the data directory that the base
        // fixture holds.
        AccountFixture::SetUp();
        ui::ClassRegistry::add<QuickLoginViewController>("QuickLoginViewController");
        // With pointClient off, the test itself points the client at this service, which it does
        // after launching the app.
        standIn = std::make_unique<testsupport::StandIn>(folder(),
                                                         testsupport::StandInOptions{.pointClient = false});
    }
    void TearDown() override {
        // The app is taken down before the service, so the service is still there while the app
        // shuts down.
        AccountFixture::TearDown();
        standIn.reset();
    }
    std::filesystem::path folder() const { return data.path() / "stand-in"; }

    std::unique_ptr<testsupport::StandIn> standIn;
};

TEST_F(QuickLoginStandInTest, TheTextedCodeLogsTheMemberIn) {
    launchApp();
    InitData::setServiceUrl(standIn->baseUrl());
    ASSERT_EQ(topName(), "LoginViewController");
    topAs<LoginViewController>()->quickLogin();
    settle();
    auto* quick = topAs<QuickLoginViewController>();
    ASSERT_NE(quick, nullptr);
    typeInto("请输入手机号", "13800138001");
    auto* codeLabel = dynamic_cast<ui::Label*>(text("获取验证码", quick->view().get()));
    ASSERT_NE(codeLabel, nullptr);
    ASSERT_TRUE(tap(testsupport::controlOver(*codeLabel)));
    ASSERT_EQ(alertMessage(), "");
    EXPECT_EQ(codeLabel->text(), "已发送(60秒)");
    // Reads the code from the service's own folder, in place of the text message a member would
    // receive.
    const std::optional<std::string> code = service::Service::lastCode(folder(), "13800138001");
    ASSERT_TRUE(code.has_value());

    // A wrong code first: refused, the screen stays.
    typeInto("请输入验证码", *code == "000000" ? "111111" : "000000");
    ASSERT_TRUE(press("登录"));
    EXPECT_NE(alertMessage(), "");
    answerAlert("确定");
    ASSERT_EQ(top(), quick);

    // The right code must still work after the failed attempt.
    typeInto("请输入验证码", *code);
    ASSERT_TRUE(press("登录"));
    ASSERT_EQ(alertMessage(), "");
    const auto user = InitData::getUser();
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->username, "demo_person");
    EXPECT_EQ(user->utype, 2);
    EXPECT_EQ(user->userpwd, "");
    // The next screen depends on the account: with a profile it is the centre, without one the
    // creation of a résumé.
    EXPECT_EQ(topName(), user->profile ? "UserCenterViewController" : "CreateResumeViewController");
    // Neither login screen may remain below the new one.
    EXPECT_EQ(mine()->controllers().size(), 1u);
}

}  // namespace
}  // namespace accounttest
