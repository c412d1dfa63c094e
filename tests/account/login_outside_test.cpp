/*
 * Logs in through QQ, Weibo and Taobao from the login screen and checks what the service is asked
 * and where its answer leads. The helpers script the kit's outcome before they tap the button,
 * because the tap starts the login; the id and nickname from outside then go to the service. A
 * member in the reply is stored and opens the member's home, a reply without data brings the
 * registration form, and a refusal shows its message and changes nothing. The later tests take
 * unfinished logins, two at once, and login screens that were covered or stand on several tabs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AccountFixture.h"
#include "account/LoginViewController.h"
#include "account/OtherRegisterViewController.h"
#include "ui/Button.h"

namespace accounttest {
namespace {

// The helpers are public because the lambdas in the table call them through an OutsideLoginTest&.
// A test body is a class derived from this one, and C++ refuses protected access through a
// reference to the base.
class OutsideLoginTest : public AccountFixture {
  public:
    LoginViewController* login() const { return topAs<LoginViewController>(); }
    void qqWith(kits::QQOutcome outcome) {
        kits::TencentOAuth::scriptLogin(std::move(outcome));
        tap(tagged(LoginViewController::kQQTag));
    }
    void weiboWith(const std::string& uid, const std::string& nick) {
        // The Weibo outcome carries a token and a uid but no name, so the nickname is scripted as
        // the answer to a profile request. The uid has to be decimal digits, and ids such as
        // 5700000009 do not fit in 32 bits, hence stoll.
        service.onGet("/2/users/show.json", Service::json({{"id", std::stoll(uid)}, {"screen_name", nick}}));
        kits::WeiboSDK::scriptOutcome({kits::WeiboOutcome::Kind::Authorized, "tok", uid});
        tap(tagged(LoginViewController::kWeiboTag));
    }
    void taobaoWith(const std::string& id, const std::string& nick) {
        kits::TaeSDK::scriptLogin({true, id, nick, "tok"});
        // No control carries the Taobao tag; an outside-account button given it starts the Taobao
        // login.
        auto* button = tagged(LoginViewController::kQQTag);
        ASSERT_NE(button, nullptr);
        // The button no longer answers to the QQ tag after this, so another call needs a new login
        // screen; the test below restarts the app for each case.
        button->setTag(LoginViewController::kTaobaoTag);
        tap(button);
    }
};

TEST_F(OutsideLoginTest, EachWayInAsksTheServiceAndFollowsItsAnswer) {
    struct Way {
        const char* name;
        std::string mact, act, id, nick;
        std::function<void(OutsideLoginTest&)> run;
    };
    const std::vector<Way> ways = {
        {"QQ", "qq_login", "qq", "QQ-OID-1", "小李",
         [](OutsideLoginTest& t) {
             t.qqWith({kits::QQOutcome::Kind::LoggedIn, "tok", "QQ-OID-1", "小李"});
         }},
        {"Weibo", "sina_login", "sina", "5700000009", "微博小王",
         [](OutsideLoginTest& t) { t.weiboWith("5700000009", "微博小王"); }},
        {"Taobao by tag 3002", "taobao_login", "taobao", "TB-7", "淘宝用户",
         [](OutsideLoginTest& t) { t.taobaoWith("TB-7", "淘宝用户"); }},
    };
    // Three answers for each of three ways make nine runs. NullData is a status of 1 without data,
    // so the call succeeded but no member belongs to the account; Refused is a status of 0 with a
    // message.
    enum Answer { Member, NullData, Refused };
    for (const auto& way : ways) {
        for (Answer answer : {Member, NullData, Refused}) {
            SCOPED_TRACE(std::string(way.name) + " answer " + std::to_string(int(answer)));
            TearDown();
            // The member stored by an earlier case has to go, as NullData and Refused expect that
            // there is no session.
            InitData::setUser(std::nullopt);
            SetUp();
            launchApp();
            ASSERT_NE(login(), nullptr);
            service.on(way.mact, answer == Member     ? member(31, "outside_member", 2)
                                 : answer == NullData ? Service::status(1, nullptr)
                                                      : Service::status(0, nullptr, "第三方登录失败"));
            const size_t start = mark();
            way.run(*this);
            const auto asked = sent(start, way.mact);
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].act, way.act);
            EXPECT_EQ(asked[0].field("agency_id"), way.id);
            EXPECT_EQ(asked[0].field("nickname"), way.nick);
            // Read before the branches, so in NullData it tells the state before the registration
            // is sent.
            const auto session = InitData::getUser();
            switch (answer) {
                case Member:
                    EXPECT_EQ(topName(), "UserCenterViewController");
                    ASSERT_TRUE(session.has_value());
                    EXPECT_EQ(session->ID, 31);
                    EXPECT_EQ(session->username, "outside_member");
                    EXPECT_EQ(session->openID, way.id);
                    EXPECT_EQ(session->userpwd, "");
                    break;
                case NullData: {
                    ASSERT_EQ(topName(), "OtherRegisterViewController");
                    // It keeps the outside account: the registration goes out with its kind (the
                    // operation), id and nickname.
                    typeInto("请输入常用邮箱", "a@b.cn");
                    typeInto("请输入手机号", "13800000000");
                    typeInto("请输入密码", "secret1");
                    // A new mark leaves out the login's own request, which went to the same
                    // operation and differs by its act.
                    const size_t saved = mark();
                    press("保存");
                    const auto registered = sent(saved, way.mact);
                    ASSERT_EQ(registered.size(), 1u);
                    EXPECT_EQ(registered[0].act, "new");
                    EXPECT_EQ(registered[0].field("agency_id"), way.id);
                    EXPECT_EQ(registered[0].field("nickname"), way.nick);
                    // It took the login screen's place as the tab's root.
                    EXPECT_EQ(mine()->controllers().size(), 1u);
                    EXPECT_FALSE(session.has_value());
                    break;
                }
                case Refused:
                    EXPECT_EQ(alertMessage(), "第三方登录失败");
                    answerAlert("确定");
                    EXPECT_EQ(topName(), "LoginViewController");
                    EXPECT_FALSE(session.has_value());
                    break;
            }
        }
    }
}

TEST_F(OutsideLoginTest, QQLoginsThatDoNotFinishSendNothing) {
    struct Case {
        const char* name;
        kits::QQOutcome::Kind kind;
        std::string alert;
    };
    // Only the missing network is told to the user; the other three end without an alert.
    const std::vector<Case> cases = {
        {"no token", kits::QQOutcome::Kind::LoggedInWithoutToken, ""},
        {"cancelled", kits::QQOutcome::Kind::Cancelled, ""},
        {"failed", kits::QQOutcome::Kind::Failed, ""},
        {"no network", kits::QQOutcome::Kind::NoNetwork, "暂无网络，请检查网络连接"},
    };
    launchApp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t start = mark();
        // The id and nickname are filled in even here, so having them is not enough for a request
        // to go out.
        qqWith({c.kind, "", "QQ-OID-2", "小李"});
        EXPECT_TRUE(sent(start, "qq_login").empty());
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) answerAlert("确定");
        EXPECT_EQ(topName(), "LoginViewController");
    }
}

TEST_F(OutsideLoginTest, QQAnswerWithoutNicknameStillLogsIn) {
    launchApp();
    service.on("qq_login", member(4, "qq_member", 2));
    const size_t start = mark();
    qqWith({kits::QQOutcome::Kind::LoggedIn, "tok", "QQ-OID-3", std::nullopt});
    const auto asked = sent(start, "qq_login");
    ASSERT_EQ(asked.size(), 1u);
    // A field left out and an empty one are both accepted; what counts is that the login goes on.
    EXPECT_EQ(asked[0].field("nickname").value_or(""), "");
    EXPECT_EQ(topName(), "UserCenterViewController");
}

TEST_F(OutsideLoginTest, OnlyTheNewestOfTwoQQLoginsActs) {
    launchApp();
    service.on("qq_login", member(4, "qq_member", 2));
    // One outcome for each of the two presses below, with different ids so that the request shows
    // which login it came from.
    kits::TencentOAuth::scriptLogin({kits::QQOutcome::Kind::LoggedIn, "tok-a", "QQ-FIRST", "甲"});
    kits::TencentOAuth::scriptLogin({kits::QQOutcome::Kind::LoggedIn, "tok-b", "QQ-SECOND", "乙"});
    const size_t start = mark();
    // Two presses of the QQ button before either login has answered.
    auto* qq = dynamic_cast<ui::Control*>(tagged(LoginViewController::kQQTag));
    ASSERT_NE(qq, nullptr);
    qq->sendActions(ui::ControlEvent::TouchUpInside);
    qq->sendActions(ui::ControlEvent::TouchUpInside);
    // Comes after both presses: settling between them would let the first login finish before the
    // second began.
    settle();
    const auto asked = sent(start, "qq_login");
    // One request, not two: the first login's outcome is dropped before it reaches the service.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("agency_id"), "QQ-SECOND");
    EXPECT_EQ(InitData::getUser()->openID, "QQ-SECOND");
}

TEST_F(OutsideLoginTest, WeiboStillLogsInAfterTheScreenWasCoveredAndUncovered) {
    launchApp();
    service.on("sina_login", member(8, "weibo_member", 2));
    press("忘记密码?");
    tap("手机找回密码");
    advance(0.5);
    EXPECT_EQ(topName(), "FindPwdViewController");
    mine()->dismissViewController();
    settle();
    ASSERT_EQ(topName(), "LoginViewController");
    const size_t start = mark();
    weiboWith("5700000001", "演示微博用户");
    const auto asked = sent(start, "sina_login");
    // Exactly one: a screen that had stopped listening while covered would send none, and one that
    // listened twice would send two.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("agency_id"), "5700000001");
    EXPECT_EQ(topName(), "UserCenterViewController");
}

TEST_F(OutsideLoginTest, WeiboLogsInEveryLoginScreenThatIsTheTopOfItsStack) {
    launchApp();
    service.on("sina_login", member(8, "weibo_member", 2));
    // A second login screen, pushed on the jobs tab by an action that needs a member.
    CustomNavigationController* jobs = app->welcome()->stackOfTab(1);
    ASSERT_NE(jobs, nullptr);
    // The depth before the push, to tell at the end that the second screen is gone and nothing
    // else with it.
    const size_t below = jobs->controllers().size();
    auto second = ui::make<LoginViewController>();
    second->setSign(1);
    jobs->pushAndDisplayViewController(second);
    settle();
    const size_t start = mark();
    weiboWith("5700000001", "演示微博用户");
    // A single tap, but two login screens, each on top of its own tab's stack: the outcome reaches
    // both, and each asks the service itself.
    EXPECT_EQ(sent(start, "sina_login").size(), 2u);
    EXPECT_EQ(topName(), "UserCenterViewController");
    // The pushed one closed and the user is back where they were.
    EXPECT_EQ(jobs->controllers().size(), below);
}

}  // namespace
}  // namespace accounttest
