// What comes back to the application from outside: URLs of the login kits' applications, Weibo
// authorisations turned into "weibo", and shakes turned into "shake".
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "account/LoginViewController.h"
#include "account/UserCenterViewController.h"
#include "base/NotificationCenter.h"
#include "base/Settings.h"
#include "browse/ShakeViewController.h"
#include "kits/SystemSound.h"
#include "kits/TaeSDK.h"
#include "kits/TencentOAuth.h"
#include "kits/WeiboSDK.h"
#include "ui/AlertView.h"
#include "ui/Make.h"

namespace {

using apptest::AppFixture;
using Service = testsupport::Reply;

// Notes every notification of a name: its object and its user info.
class Heard {
  public:
    explicit Heard(const std::string& name)
        : token_(base::NotificationCenter::defaultCenter().add(
              name, nullptr, [this](const base::Notification& n) { got.push_back(n); })) {}
    std::vector<base::Notification> got;

  private:
    base::NotificationCenter::Token token_;
};

class QQListener : public kits::TencentSessionDelegate {
  public:
    void tencentDidLogin() override { ++logins; }
    int logins = 0;
};

class HandBackTest : public AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        base::settings().set("welcome", "YES");
        launchApp();
    }
    // Sends a Weibo authorisation request that ends as scripted, and lets its answer come back.
    void authoriseWeibo(kits::WeiboOutcome outcome) {
        kits::WeiboSDK::scriptOutcome(std::move(outcome));
        ASSERT_TRUE(
            kits::WeiboSDK::sendRequest({.redirectURI = "https://api.weibo.com/oauth2/default.html"}));
        settle();
    }
    size_t lookups() const {
        size_t n = 0;
        for (const auto& r : service.requests()) n += r.path == "/2/users/show.json";
        return n;
    }
};

TEST_F(HandBackTest, EachKitTakesItsOwnUrlsAndNoneTakesOthers) {
    Heard weibo("weibo");
    service.onGet("/2/users/show.json", Service::json({{"id", 5700000001}, {"screen_name", "演示微博用户"}}));
    authoriseWeibo(
        {.kind = kits::WeiboOutcome::Kind::Authorized, .accessToken = "t", .userID = "5700000001"});
    EXPECT_EQ(weibo.got.size(), 1u);

    auto qqListener = std::make_shared<QQListener>();
    kits::TencentOAuth qq("100424468", qqListener);
    kits::TencentOAuth::scriptLogin(
        {.kind = kits::QQOutcome::Kind::LoggedIn, .accessToken = "q", .openId = "OPEN"});
    ASSERT_TRUE(qq.authorize({"get_user_info"}, false));
    settle();
    EXPECT_EQ(qqListener->logins, 1);
    EXPECT_EQ(qq.openId(), "OPEN");

    std::optional<std::string> taobaoUser;
    kits::TaeSDK::scriptLogin({.success = true, .userId = "2200000001", .nick = "演示淘宝用户"});
    kits::TaeSDK::sharedInstance().loginService().showLogin(
        nullptr, [&](kits::TaeSession& session) { taobaoUser = session.getUser()->userId; },
        [](const std::string&) {});
    settle();
    EXPECT_EQ(taobaoUser, "2200000001");

    // Nobody knows this one; the Weibo answer above reached nobody else.
    EXPECT_FALSE(ui::Application::shared().handleOpenURL("otherapp://response?x=1", "other"));
    EXPECT_EQ(weibo.got.size(), 1u);
    EXPECT_EQ(qqListener->logins, 1);
}

TEST_F(HandBackTest, WeiboAuthorisationBecomesTheWeiboNotification) {
    struct Case {
        const char* what;
        kits::WeiboOutcome outcome;
        std::optional<Service> lookup;  // none: no lookup expected
        bool posted;
        std::string uid, nick;
        std::string alert;
    };
    using Kind = kits::WeiboOutcome::Kind;
    const std::vector<Case> cases = {
        {"lookup ok",
         {Kind::Authorized, "tok", "1404376560"},
         Service::json({{"id", 1404376560}, {"screen_name", "微博小李"}}),
         true,
         "1404376560",
         "微博小李",
         ""},
        {"lookup without a screen name",
         {Kind::Authorized, "tok", "77"},
         Service::json({{"id", 77}}),
         true,
         "77",
         "",
         ""},
        // The login must still carry the authorised user: the lookup's failure leaves the response's id.
        {"lookup refused",
         {Kind::Authorized, "tok", "1404376560"},
         Service::json({{"error", "invalid_access_token"}, {"error_code", 21332}}),
         true,
         "1404376560",
         "",
         ""},
        {"lookup unreadable",
         {Kind::Authorized, "tok", "1404376560"},
         Service::raw("<html>"),
         true,
         "1404376560",
         "",
         ""},
        // Without a user id there is nobody to look up.
        {"no user id", {Kind::AuthorizedWithoutUserId, "tok", ""}, std::nullopt, false, "", "", "授权失败"},
        {"cancelled", {Kind::Cancelled, "", ""}, std::nullopt, false, "", "", "授权失败"},
        {"not an authorisation", {Kind::OtherResponse, "", ""}, std::nullopt, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Heard weibo("weibo");
        service.clear();
        service.onGet("/2/users/show.json", c.lookup.value_or(Service::json({})));
        authoriseWeibo(c.outcome);
        EXPECT_EQ(lookups() > 0, c.lookup.has_value());
        ASSERT_EQ(weibo.got.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            const base::Notification& n = weibo.got.front();
            EXPECT_EQ(n.object, nullptr);
            ASSERT_NE(n.get<std::string>("uid"), nullptr);
            ASSERT_NE(n.get<std::string>("nick"), nullptr);
            EXPECT_EQ(*n.get<std::string>("uid"), c.uid);
            EXPECT_EQ(*n.get<std::string>("nick"), c.nick);
            // The token the Weibo kit handed over goes with them: it proves the id to the service.
            ASSERT_NE(n.get<std::string>("token"), nullptr);
            EXPECT_EQ(*n.get<std::string>("token"), c.outcome.accessToken);
            EXPECT_EQ(n.userInfo.size(), 3u);
        }
        EXPECT_EQ(alertMessage(), c.alert);
        if (!c.alert.empty()) {
            EXPECT_EQ(alert()->title(), "提示");
            EXPECT_TRUE(answerAlert("确认"));
        }
    }
}

TEST_F(HandBackTest, OnlyTheLoginScreenOnTopLogsInWithWeibo) {
    service.onGet("/2/users/show.json", Service::json({{"id", 42}, {"screen_name", "小王"}}));
    // The service refuses the account, so the login screen stays where it is.
    service.on("sina_login", Service::status(0, nullptr, "登录失败"));
    const auto weiboLogins = [this](size_t from) {
        std::vector<testsupport::RecordedRequest> found;
        for (const auto& r : receivedSince(from)) {
            if (r.mact == "sina_login") found.push_back(r);
        }
        return found;
    };
    auto* login = topOf<LoginViewController>(3);
    ASSERT_NE(login, nullptr);
    size_t start = mark();
    authoriseWeibo({kits::WeiboOutcome::Kind::Authorized, "tok", "42"});
    auto sent = weiboLogins(start);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("agency_id"), "42");
    EXPECT_EQ(sent[0].field("nickname"), "小王");
    EXPECT_EQ(alertMessage(), "登录失败");
    answerAlert("确定");

    // Covered by another screen, the login screen is not told.
    std::weak_ptr<ui::ViewController> covered = stackOfTab(3)->controllers().back();
    stackOfTab(3)->pushAndDisplayViewController(ui::make<UserCenterViewController>());
    start = mark();
    authoriseWeibo({kits::WeiboOutcome::Kind::Authorized, "tok", "42"});
    EXPECT_TRUE(weiboLogins(start).empty());
    // Replaced, it is gone and hears nothing either.
    stackOfTab(3)->popToRootViewController();
    stackOfTab(3)->popAndPushViewController(ui::make<UserCenterViewController>());
    settle();  // the stack lets go of a screen it took off on the next turn
    EXPECT_TRUE(covered.expired());
    start = mark();
    authoriseWeibo({kits::WeiboOutcome::Kind::Authorized, "tok", "42"});
    EXPECT_TRUE(weiboLogins(start).empty());
}

TEST_F(HandBackTest, ShakeIsPostedAndReachesTheShakeScreenOnlyWhileItLives) {
    Heard shake("shake");
    device->shake();
    settle();
    ASSERT_EQ(shake.got.size(), 1u);
    EXPECT_EQ(shake.got.front().object, static_cast<const void*>(app.get()));
    EXPECT_TRUE(shake.got.front().userInfo.empty());

    service.on("shake", Service::status(1, base::Json::array()));
    auto screen = ui::make<ShakeViewController>();
    std::weak_ptr<ShakeViewController> weak = screen;
    stackOfTab(0)->pushAndDisplayViewController(screen);
    screen.reset();
    const size_t chimes = kits::SystemSound::played().size();
    device->shake();
    settle();
    EXPECT_EQ(kits::SystemSound::played().size(), chimes + 1);
    // The search opened the job list, which covers the shake screen: shakes no longer count.
    ASSERT_NE(stackOfTab(0)->topViewController(), weak.lock().get());
    device->shake();
    settle();
    EXPECT_EQ(kits::SystemSound::played().size(), chimes + 1);

    stackOfTab(0)->dismissViewController();
    stackOfTab(0)->dismissViewController();
    settle();
    EXPECT_TRUE(weak.expired());
    device->shake();
    settle();
    EXPECT_EQ(shake.got.size(), 4u);
}

}  // namespace
