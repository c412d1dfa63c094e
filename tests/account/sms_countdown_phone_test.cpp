/*
 * Checks the countdown that follows a request for a text message code, by advancing time and
 * reading the label and button. A successful send starts sixty seconds in which the button takes
 * no taps, even while another screen covers this one. A failed send starts no countdown and leaves
 * no code to register with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhoneFixture.h"

namespace accounttest {
namespace {

using SmsCountdownTest = PhoneFixture;

TEST_F(SmsCountdownTest, CountsDownFromTheSendAndTakesTapsAgainAfterSixtySeconds) {
    struct Case {
        double after;
        std::string label;
        bool takesTaps;
    };
    const std::vector<Case> cases = {
        {0, "已发送(60秒)", false},
        {1, "已发送(59秒)", false},
        {59, "已发送(1秒)", false},
        {60, "获取验证码", true},
    };
    service.on("reg", "send_code", codeSent("4321"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        // Rebuilds the fixture so that a countdown left by the previous case cannot affect this
        // one; the reply is then set again for the new fixture.
        TearDown();
        SetUp();
        service.on("reg", "send_code", codeSent("4321"));
        typeInto("请输入手机号", "13800000000");
        size_t start = mark();
        askForCode();
        ASSERT_EQ(sent(start, "reg").size(), 1u);
        advance(c.after);
        EXPECT_EQ(codeLabel->text(), c.label);
        EXPECT_EQ(codeButton->isUserInteractionEnabled(), c.takesTaps);
        // A request on the button's action goes out only when it takes taps.
        start = mark();
        // Fires the button's action directly, so the second request is checked apart from the
        // label's text.
        codeButton->sendActions(ui::ControlEvent::TouchUpInside);
        settle();
        EXPECT_EQ(sent(start, "reg").size(), c.takesTaps ? 1u : 0u);
    }
}

TEST_F(SmsCountdownTest, RunsOnWhileTheScreenIsCovered) {
    service.on("reg", "send_code", codeSent("4321"));
    typeInto("请输入手机号", "13800000000");
    askForCode();
    mine()->pushAndDisplayViewController(ui::ClassRegistry::make("CreateResumeViewController"));
    advance(30);
    EXPECT_EQ(codeLabel->text(), "已发送(30秒)");
    mine()->dismissViewController();
    // Thirty seconds covered and thirty uncovered make the full sixty; a countdown paused under
    // the other screen would still show thirty left.
    advance(30);
    EXPECT_EQ(codeLabel->text(), "获取验证码");
    EXPECT_TRUE(codeButton->isUserInteractionEnabled());
}

TEST_F(SmsCountdownTest, FailedSendLeavesTheButtonReady) {
    service.on("reg", "send_code", Service::status(0, nullptr, "该手机号已注册"));
    typeInto("请输入手机号", "13800000000");
    askForCode();
    EXPECT_EQ(alertMessage(), "该手机号已注册");
    answerAlert("确定");
    EXPECT_EQ(codeLabel->text(), "获取验证码");
    EXPECT_TRUE(codeButton->isUserInteractionEnabled());
    // No code is kept from the failed send: a code typed is refused on the device.
    typeInto("请输入验证码", "4321");
    typeInto("请输入6-18位密码", "secret1");
    const size_t start = mark();
    press("注册");
    EXPECT_EQ(alertMessage(), "验证码错误!");
    answerAlert("确定");
    // The mismatch is found before any request, so the registration does not reach the service.
    EXPECT_TRUE(receivedSince(start).empty());
}

}  // namespace
}  // namespace accounttest
