// Phone verification: the state shown on arrival, the code button's countdown on the manual clock,
// submitting a code, and the company's requests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/AuthenticationViewController.h"
#include "base/Json.h"
#include "frame/LoadFailedNotice.h"
#include "support/CentreFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace centretest {
namespace {

const char* const kFirstTip = "手机认证成功后可接受HR来电，还可以用来登录。";
const char* const kVerifiedTip = "你已经认证过手机号，如需更改请重新认证新手机号。";

class PhoneVerifyTest : public CentreFixture {
  protected:
    // A negative type means setType() is not called, so the screen runs with its own default.
    std::shared_ptr<AuthenticationViewController> openScreen(int type = -1) {
        auto screen = ui::make<AuthenticationViewController>();
        if (type >= 0) screen->setType(type);
        return open(screen);
    }
    // The code label, found while it reads "获取验证码", and the transparent button over it.
    struct CodeButton {
        ui::Label* label = nullptr;
        ui::Button* button = nullptr;
    };
    // Works only while the label reads "获取验证码"; during a countdown it returns two nulls. Callers
    // therefore fetch the pair once and keep the pointers, which are not owning and rely on the
    // screen staying alive.
    CodeButton codeButton() {
        auto* label = dynamic_cast<ui::Label*>(text("获取验证码"));
        if (!label) return {};
        const auto& row = label->superview()->subviews();
        // The button is expected as the view right after the label. The bound i + 1 < size keeps
        // that access in range, and a label in last place ends in a null button.
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            if (row[i].get() == label) return {label, dynamic_cast<ui::Button*>(row[i + 1].get())};
        }
        return {label, nullptr};
    }
    ui::TextField* numberField() { return dynamic_cast<ui::TextField*>(tagged(300)); }
    ui::TextField* codeField() { return dynamic_cast<ui::TextField*>(tagged(301)); }
};

// Audit value 1 gives the title for changing the number, 2 keeps the plain title, and both show
// the verified tip. With 0 the first-time tip appears. A failed load must show neither tip, as the
// member's state is then unknown.
TEST_F(PhoneVerifyTest, StateOnArrivalGivesTitleNumberAndTip) {
    struct Case {
        const char* what;
        Service state;
        std::string title, number, tip;
    };
    const std::vector<Case> cases = {
        {"verified", Service::status(1, {{"mobile", "13800000000"}, {"mobile_audit", 1}}), "更改手机认证",
         "13800000000", kVerifiedTip},
        {"verified otherwise", Service::status(1, {{"mobile", "13800000000"}, {"mobile_audit", 2}}),
         "手机认证", "13800000000", kVerifiedTip},
        {"not verified", Service::status(1, {{"mobile", ""}, {"mobile_audit", 0}}), "手机认证", "",
         kFirstTip},
        // A state that did not come is not "not verified": the tip's place says the load failed.
        {"refused", Service::status(0, nullptr, "请先登录"), "手机认证", "", frame::kLoadFailedText},
        {"no reply", Service::noReply(), "手机认证", "", frame::kLoadFailedText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("verify", c.state);
        // Marked before the screen opens, because the state is asked for on arrival.
        const size_t from = mark();
        auto screen = openScreen();
        // Not every case raises an alert, so it is answered only if there is one.
        if (alert()) answerAlert("确定");
        const auto asked = sent(from, "verify");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].act, "get");
        EXPECT_EQ(asked[0].field("username"), "anna");
        EXPECT_EQ(testsupport::barTitle(*stack), c.title);
        ASSERT_NE(numberField(), nullptr);
        ASSERT_NE(codeField(), nullptr);
        EXPECT_EQ(numberField()->text(), c.number);
        EXPECT_TRUE(shows(c.tip, screen->view().get()));
        // Checks that the tips exclude each other: the one not expected must be absent, and after
        // a failed load both must be.
        for (const char* tip : {kFirstTip, kVerifiedTip}) {
            if (c.tip != tip) EXPECT_FALSE(shows(tip, screen->view().get())) << tip;
        }
        EXPECT_EQ(numberField()->placeholder(), "请输入手机号");
        EXPECT_EQ(codeField()->placeholder(), "请输入验证码");
        // All cases share one stack, so each screen is removed before the next is opened.
        stack->dismissViewController();
        settle();
    }
}

TEST_F(PhoneVerifyTest, CodeButtonCountsDownASecondAtATimeAndASubmitEndsIt) {
    // No act is named here, so this one success reply serves the state, the code request and the
    // submission alike.
    service.on("verify", Service::status(1, {{"mobile", ""}, {"mobile_audit", 0}}));
    auto screen = openScreen();
    // Fetched before the first tap, while the label still has the text it is found by.
    const auto [label, button] = codeButton();
    ASSERT_NE(button, nullptr);
    tap(numberField());
    type("13912345678");
    pressReturn();
    const size_t from = mark();
    ASSERT_TRUE(tap(button));
    auto asked = sent(from, "verify");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].act, "send_code");
    EXPECT_EQ(asked[0].field("mobile"), "13912345678");
    struct Step {
        double after;
        std::string label;
        bool takesTaps;
    };
    // The steps give times since the tap, whereas advance() takes a difference, so the clock moves
    // by 0, 1, 58 and 1 seconds.
    double elapsed = 0;
    for (const Step& s : std::vector<Step>{{0, "已发送(60秒)", false},
                                           {1, "已发送(59秒)", false},
                                           {59, "已发送(1秒)", false},
                                           {60, "获取验证码", true}}) {
        advance(s.after - elapsed);
        elapsed = s.after;
        EXPECT_EQ(label->text(), s.label) << s.after;
        EXPECT_EQ(button->isUserInteractionEnabled(), s.takesTaps) << s.after;
    }

    // A second code, then the code typed: the countdown ends at once.
    ASSERT_TRUE(tap(button));
    // Five seconds off the new 60 leave 55, so the second countdown starts from the full time
    // again.
    advance(5);
    EXPECT_EQ(label->text(), "已发送(55秒)");
    tap(codeField());
    type("4711");
    pressReturn();
    const size_t submit = mark();
    ASSERT_TRUE(tap("提交"));
    asked = sent(submit, "verify");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].act, "verify_code");
    EXPECT_EQ(asked[0].field("verifycode"), "4711");
    // The submission carries only the code, without the number it was sent to.
    EXPECT_FALSE(asked[0].field("mobile"));
    EXPECT_EQ(alertMessage(), "认证成功！");
    answerAlert("确定");
    EXPECT_EQ(label->text(), "获取验证码");
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_TRUE(shows(kVerifiedTip, screen->view().get()));
    // The title stays as it was on arrival, even though the tip has already changed to the
    // verified one.
    EXPECT_EQ(testsupport::barTitle(*stack), "手机认证");
    // A countdown still running would overwrite the label within these seconds.
    advance(5);
    EXPECT_EQ(label->text(), "获取验证码");
}

// The number comes with the state, so a code can be asked for without typing one. Neither the
// empty code nor the service's refusal may end the countdown: after one second on the clock it
// reads 59.
TEST_F(PhoneVerifyTest, RefusedOrEmptyCodeKeepsTheCountdownAndLeavingStopsIt) {
    service.on("verify", Service::status(1, {{"mobile", "13800000000"}, {"mobile_audit", 0}}));
    auto screen = openScreen();
    const auto [label, button] = codeButton();
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(tap("提交"));
    EXPECT_EQ(alertMessage(), "验证码不能为空！");
    answerAlert("确定");
    // Replaced only after the code was sent, so that the refusal meets the submission alone.
    service.on("verify", Service::status(0, nullptr, "验证码错误"));
    codeField()->setText("0000");
    ASSERT_TRUE(tap("提交"));
    EXPECT_EQ(alertMessage(), "验证码错误");
    answerAlert("确定");
    advance(1);
    EXPECT_EQ(label->text(), "已发送(59秒)");
    // A tap that reaches the button during the countdown asks nothing.
    const size_t from = mark();
    // Sends the action directly, past the disabled touch handling, to show that the handler itself
    // also ignores it.
    button->sendActions(ui::ControlEvent::TouchUpInside);
    settle();
    EXPECT_TRUE(receivedSince(from).empty());
    stack->dismissViewController();
    settle();
    // Gone from its stack, the label no longer counts.
    advance(5);
    // A countdown that went on after the screen was dismissed would read 54 here. The label can
    // still be read because the test holds the screen.
    EXPECT_EQ(label->text(), "已发送(59秒)");
}

// Types 1 and 2 both use "com_verify", but 2 does not ask for the state on arrival. Comparing the
// whole list of requests also catches an extra one or a wrong order.
TEST_F(PhoneVerifyTest, CompanyUsesTheCompanysRequests) {
    struct Case {
        int type;
        std::string mact;
        bool asksState;
    };
    service.on("verify", Service::status(1, {{"mobile_audit", 0}}));
    service.on("com_verify", Service::status(1, {{"mobile_audit", 0}}));
    for (const Case& c :
         {Case{0, "verify", true}, Case{1, "com_verify", true}, Case{2, "com_verify", false}}) {
        SCOPED_TRACE(c.type);
        const size_t from = mark();
        auto screen = openScreen(c.type);
        numberField()->setText("13900000000");
        // Each round opens a new screen, so the label has its idle text and can be found.
        ASSERT_TRUE(tap(codeButton().button));
        codeField()->setText("1234");
        ASSERT_TRUE(tap("提交"));
        answerAlert("确定");
        std::vector<std::string> acts;
        for (const auto& r : receivedSince(from)) acts.push_back(r.mact + " " + r.act);
        std::vector<std::string> expected;
        if (c.asksState) expected.push_back(c.mact + " get");
        expected.push_back(c.mact + " send_code");
        expected.push_back(c.mact + " verify_code");
        EXPECT_EQ(acts, expected);
        stack->dismissViewController();
        settle();
    }
}

}  // namespace
}  // namespace centretest
