// The company's view of a resume: its "备注" button, the remark options and what reaches the service.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/LoginViewController.h"
#include "employer/Preview2ViewController.h"
#include "frame/CustomAlertView.h"
#include "resume/ResumePreviewFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"

namespace previewtest {
namespace {

// utype 1 is the company and 2 the person. Their names and passwords differ, so a request shows
// whose login it carries.
const T_User kCompany{.ID = 3, .username = "hx", .userpwd = "secret2", .utype = 1};
const T_User kPerson{.ID = 7, .username = "anna", .userpwd = "secret1", .utype = 2};

class ResumeRemarkTest : public PreviewFixture {
  protected:
    void SetUp() override {
        PreviewFixture::SetUp();
        InitData::setUser(kCompany);
        service.on("show_resume", Service::status(1, fullResume()));
    }
    // Opens resume 12, which a remark sends as "pid", for job `jid`, sent as "jobs_id". A jid of 0
    // means the resume was not opened from an application.
    std::shared_ptr<Preview2ViewController> openApplication(int jid = 5) {
        return std::dynamic_pointer_cast<Preview2ViewController>(openPreview(true, 12, jid));
    }
    // Returns null while the option list is not open, which the tests use to check that it closed
    // or did not appear. The pointer belongs to the screen's view, so it must not be kept past the
    // list's closing.
    CustomAlertView* options(Preview2ViewController& screen) {
        for (const auto& view : screen.view()->subviews()) {
            if (auto* alert = dynamic_cast<CustomAlertView*>(view.get())) return alert;
        }
        return nullptr;
    }
    // Taps "备注" and the option.
    void remark(Preview2ViewController& screen, const std::string& option) {
        ASSERT_TRUE(tapRightButton());
        ASSERT_NE(options(screen), nullptr);
        // The search is limited to the list, so the same words elsewhere on the screen cannot be
        // tapped by mistake.
        ASSERT_TRUE(tap(text(option, options(screen))));
    }
};

TEST_F(ResumeRemarkTest, ButtonOnlyForACompanyOnAnApplication) {
    struct Case {
        std::optional<T_User> member;
        int jid;
        std::string button;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 0, ""}, {std::nullopt, 5, ""}, {kPerson, 0, ""},
        {kPerson, 5, ""},      {kCompany, 0, ""},     {kCompany, 5, "备注"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.member ? c.member->username : std::string("guest")) + ", job " +
                     std::to_string(c.jid));
        // Set before the screen opens, because the button is made for the member of that moment; a
        // later change does not take it away by itself.
        InitData::setUser(c.member);
        auto screen = openApplication(c.jid);
        EXPECT_EQ(testsupport::barTitle(*stack), "李雷");
        EXPECT_EQ(rightButton(), c.button);
        // Covered, the button goes; back, it is made again and the title is the screen's own.
        stack->pushAndDisplayViewController(ui::make<ScreenStub>());
        settle();
        // The stub brings no button of its own, so one seen here would be the resume's left
        // behind.
        EXPECT_EQ(rightButton(), "");
        stack->dismissViewController();
        settle();
        EXPECT_EQ(rightButton(), c.button);
        EXPECT_EQ(testsupport::barTitle(*stack), "简历1");
        stack->dismissViewController();
        settle();
        EXPECT_EQ(rightButton(), "");
    }
}

TEST_F(ResumeRemarkTest, EachOptionSendsItsAnswer) {
    // The words sent as "reply_id_cn", in the order of the options. They are listed apart from the
    // labels that are tapped.
    const std::vector<std::string> texts = {"合适", "不合适", "待定", "未接通"};
    auto screen = openApplication();
    // One screen takes all four remarks, so each round also depends on the one before having left
    // the button working.
    for (int i = 0; i < 4; ++i) {
        const std::string option = Preview2ViewController::options()[size_t(i)];
        SCOPED_TRACE(option);
        service.on("reply", Service::status(1, {{"reply_id", 7}}));
        const size_t from = mark();
        remark(*screen, option);
        EXPECT_EQ(options(*screen), nullptr);
        // `this->` is needed: the new variable hides the method of the same name from its own
        // initializer on.
        const auto sent = this->sent(from, "reply");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("act"), "reply");
        EXPECT_EQ(sent[0].field("username"), "hx");
        EXPECT_EQ(sent[0].field("password"), "secret2");
        EXPECT_EQ(sent[0].field("pid"), "12");
        EXPECT_EQ(sent[0].field("jobs_id"), "5");
        // Answers are numbered from 1: the first option sends 1, the fourth 4.
        EXPECT_EQ(sent[0].field("reply_id"), std::to_string(i + 1));
        EXPECT_EQ(sent[0].field("reply_id_cn"), texts[size_t(i)]);
        // Taken: the alert, and the button works for the next remark.
        EXPECT_EQ(alertMessage(), "添加备注成功");
        ASSERT_TRUE(answerAlert("确定"));
    }
}

TEST_F(ResumeRemarkTest, RefusedOrFailedRemarkLeavesTheButtonWorking) {
    struct Case {
        const char* what;
        Service reply;
        std::string alert;
    };
    // A status of 1 without a "reply_id" is not taken as success: no alert appears, and the remark
    // can be sent again.
    const std::vector<Case> cases = {
        {"refused", Service::status(0, nullptr, "已经备注过"), "已经备注过"},
        {"no reply", Service::noReply(), InitData::failureMessage(InitData::Failure::NoReply)},
        {"no id", Service::status(1, Json::object()), ""},
    };
    auto screen = openApplication();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        advance(11);  // past the quiet time of the network alerts
        service.on("reply", c.reply);
        const size_t from = mark();
        remark(*screen, "需要会和您联系");
        EXPECT_EQ(sent(from, "reply").size(), 1u);
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) ASSERT_TRUE(answerAlert("确定"));
        // Again, and this time it is taken.
        service.on("reply", Service::status(1, {{"reply_id", 8}}));
        remark(*screen, "需要会和您联系");
        // Counted from the same mark as the failed try, so the two sends together make two.
        EXPECT_EQ(sent(from, "reply").size(), 2u);
        EXPECT_EQ(alertMessage(), "添加备注成功");
        ASSERT_TRUE(answerAlert("确定"));
    }
}

TEST_F(ResumeRemarkTest, NoMemberLogsInAndAPersonIsRefused) {
    auto screen = openApplication();
    // The screen was opened by a company, so its button is there although nobody is logged in any
    // more; the tap then leads to the login.
    InitData::setUser(std::nullopt);
    ASSERT_TRUE(tapRightButton());
    auto* login = dynamic_cast<LoginViewController*>(top());
    ASSERT_NE(login, nullptr);
    stack->dismissViewController();
    settle();
    EXPECT_EQ(testsupport::barTitle(*stack), "简历1");

    // A member who turned out a person is told so and nothing is sent.
    InitData::setUser(kCompany);
    // Coming back from the login without a member leaves no button. Covering and uncovering the
    // screen as a company makes it anew, and then the member is switched to a person.
    stack->pushAndDisplayViewController(ui::make<ScreenStub>());
    stack->dismissViewController();
    settle();
    InitData::setUser(kPerson);
    const size_t from = mark();
    ASSERT_TRUE(tapRightButton());
    EXPECT_EQ(alertMessage(), "该种用户不能添加备注");
    ASSERT_TRUE(answerAlert("确定"));
    EXPECT_EQ(options(*screen), nullptr);
    // Checks requests of every kind, not just "reply".
    EXPECT_TRUE(receivedSince(from).empty());
}

// Until a resume with an id shows (the load still running, or failed), a tap sends no remark and the
// button stays on.
TEST_F(ResumeRemarkTest, NoRemarkBeforeAResumeShows) {
    struct Case {
        const char* what;
        Service reply;
        bool alerts;
    };
    Json noId = fullResume();
    // Without this id the resume arrives but cannot be remarked on.
    noId["info"].erase("id");
    const std::vector<Case> cases = {
        {"loading", Service::slow(0.3, Service::status(1, fullResume())), false},
        {"failed", Service::status(0, nullptr, "简历不存在"), true},
        {"no id", Service::status(1, noId), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.on("show_resume", c.reply);
        // Opened by hand instead of through openApplication, so that the test decides when time
        // passes and can act during the load.
        auto screen = ui::make<Preview2ViewController>();
        screen->setJid(5);
        // The first case makes the stack; the later ones reuse it, as each case dismisses its
        // screen at the end.
        if (!top()) newStack();
        stack->pushAndDisplayViewController(screen);
        screen->setPid(12);
        if (c.alerts) {
            // Lets the failed load arrive, so that its alert is answered before the button is
            // used.
            settle();
            ASSERT_TRUE(answerAlert("确定"));
        }
        const size_t from = mark();
        ASSERT_EQ(rightButton(), "备注");
        // Runs the button's action at once, without waiting for the load first.
        stack->getRightBtn()[0]->sendActions(ui::ControlEvent::TouchUpInside);
        settle();
        EXPECT_EQ(options(*screen), nullptr);
        EXPECT_TRUE(sent(from, "reply").empty());
        EXPECT_TRUE(stack->getRightBtn()[0]->isUserInteractionEnabled());
        stack->dismissViewController();
        settle();
    }
}

}  // namespace
}  // namespace previewtest
