/*
 * Drives the phone registration form through its fields and buttons and checks which requests
 * reach the scripted service. A test sets the replies first, then enters the number, asks for a
 * code, and types code and password before pressing the register button; the typed code is
 * measured against the one from the latest reply. Entries the form refuses raise an alert and send
 * no registration, while accepted ones lead to a session and the next screen. The session in
 * InitData is shared state that outlives a form, so the table test clears it between cases.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "PhoneFixture.h"

namespace accounttest {
namespace {

using PhoneRegisterTest = PhoneFixture;

TEST_F(PhoneRegisterTest, CodeAndPasswordAreCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        // Three states matter: no value skips the request, an empty string stands for a successful
        // reply that names no code, and any other text is the code in the reply.
        std::optional<std::string> sentCode;  // none: no code was asked for
        std::string typedCode, password, alert;
    };
    // Lengths 5 and 19 are refused, 6 and 18 accepted. Six Chinese characters pass as well, so
    // this form limits the length but not the kind of characters.
    const std::vector<Case> cases = {
        {"no code asked", std::nullopt, "", "secret1", "验证码错误!"},
        // A service that keeps its code to itself decides at registration.
        {"reply without a code", std::string(""), "4320", "secret1", ""},
        {"wrong code", std::string("4321"), "4320", "secret1", "验证码错误!"},
        {"5 characters", std::string("4321"), "4321", "12345", "请输入6-18位密码"},
        {"19 characters", std::string("4321"), "4321", "1234567890123456789", "请输入6-18位密码"},
        {"empty password", std::string("4321"), "4321", "", "请输入6-18位密码"},
        {"6 characters", std::string("4321"), "4321", "123456", ""},
        {"18 characters", std::string("4321"), "4321", "123456789012345678", ""},
        {"6 Chinese characters", std::string("4321"), "4321", "密码密码密码", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh form. The test framework has already run SetUp once and will run
        // TearDown once more at the end, so calling them in this order keeps the two paired. The
        // session is cleared in between because an accepted case leaves member 12 logged in.
        TearDown();
        InitData::setUser(std::nullopt);
        SetUp();
        service.on("reg", "phone_reg", member(12, "13800000000", 2));
        typeInto("请输入手机号", "13800000000");
        if (c.sentCode) {
            service.on(
                "reg", "send_code",
                c.sentCode->empty() ? Service::status(1, {{"send_time", "1"}}) : codeSent(*c.sentCode));
            askForCode();
        }
        typeInto("请输入验证码", c.typedCode);
        typeInto("请输入6-18位密码", c.password);
        // Marked after the code was asked for, since that request also goes to "reg" and would
        // otherwise be counted as a registration.
        const size_t start = mark();
        press("注册");
        const auto regs = sent(start, "reg");
        if (!c.alert.empty()) {
            EXPECT_EQ(alertMessage(), c.alert);
            answerAlert("确定");
            EXPECT_TRUE(regs.empty());
            continue;
        }
        ASSERT_EQ(regs.size(), 1u);
        EXPECT_EQ(regs[0].act, "phone_reg");
        EXPECT_EQ(regs[0].field("verifycode"), c.typedCode);
        EXPECT_EQ(regs[0].field("mobile"), "13800000000");
        EXPECT_EQ(regs[0].field("password"), c.password);
        EXPECT_EQ(regs[0].field("utype"), "2");
    }
}

TEST_F(PhoneRegisterTest, RegisteredPersonGetsResumeCreationOnTopOfTheForm) {
    service.on("reg", "send_code", codeSent("4321"));
    service.on("reg", "phone_reg", member(12, "13800000000", 2));
    typeInto("请输入手机号", "13800000000");
    askForCode();
    typeInto("请输入验证码", "4321");
    typeInto("请输入6-18位密码", "secret1");
    press("注册");
    EXPECT_EQ(topName(), "CreateResumeViewController");
    // The form stays below the next step.
    const auto& screens = mine()->controllers();
    // Guards the index below: with fewer than two screens, the unsigned size() - 2 would wrap
    // around.
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[screens.size() - 2], screen);
    const auto session = InitData::getUser();
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(session->ID, 12);
    // The session does not hold the password typed into the form.
    EXPECT_EQ(session->userpwd, "");
}

// The first code, "4321", would have been accepted before the second request. Once that one fails,
// typing it is refused on the form itself and no registration is sent.
TEST_F(PhoneRegisterTest, FailedResendVoidsTheEarlierCode) {
    service.on("reg", "send_code", codeSent("4321"));
    typeInto("请输入手机号", "13800000000");
    askForCode();
    // Lets the countdown of the first code run out, so that another can be asked for.
    advance(60);
    service.on("reg", "send_code", Service::status(0, nullptr, "发送失败"));
    askForCode();
    answerAlert("确定");
    typeInto("请输入验证码", "4321");
    typeInto("请输入6-18位密码", "secret1");
    const size_t start = mark();
    press("注册");
    EXPECT_EQ(alertMessage(), "验证码错误!");
    answerAlert("确定");
    EXPECT_TRUE(sent(start, "reg").empty());
}

TEST_F(PhoneRegisterTest, RefusedRegistrationKeepsTheForm) {
    service.on("reg", "send_code", codeSent("4321"));
    service.on("reg", "phone_reg", Service::status(0, nullptr, "手机号已存在"));
    typeInto("请输入手机号", "13800000000");
    askForCode();
    typeInto("请输入验证码", "4321");
    typeInto("请输入6-18位密码", "secret1");
    press("注册");
    EXPECT_EQ(alertMessage(), "手机号已存在");
    answerAlert("确定");
    EXPECT_EQ(topName(), "PhoneRegistViewController");
    // The field is looked up by its content, so finding it already shows that the typed code was
    // kept.
    EXPECT_EQ(field("4321")->text(), "4321");
    EXPECT_FALSE(InitData::getUser().has_value());
}

}  // namespace
}  // namespace accounttest
