/*
 * Exercises the shared Application from launch through foreground changes, URLs, push
 * registration, badge and status bar. A test sets a Recorder as delegate, acts through the
 * application or the headless host, and compares the calls collected by take(). As the application
 * holds its delegate weakly, the fixture's pointer is what keeps the Recorder alive.
 */
#include "ui/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/AppHarness.h"
#include "ui/Screen.h"

namespace {

using ui::Application;
using ui::StringMap;

// Writes every call it gets into a list.
struct Recorder : ui::ApplicationDelegate {
    std::vector<std::string> calls;
    // The answer openURL gives; the call is recorded whichever way this is set.
    bool acceptURLs = false;

    bool didFinishLaunching(Application&, const StringMap& options) override {
        // Adds the value of the first launch option, so {"origin", "push"} is recorded as
        // "launched push".
        calls.push_back("launched" + (options.empty() ? std::string() : " " + options.begin()->second));
        return true;
    }
    void willResignActive(Application&) override { calls.push_back("will-resign"); }
    void didEnterBackground(Application&) override { calls.push_back("background"); }
    void willEnterForeground(Application&) override { calls.push_back("will-enter-foreground"); }
    void didBecomeActive(Application&) override { calls.push_back("active"); }
    bool openURL(Application&, const std::string& url, const std::string& source) override {
        calls.push_back("url " + url + " from " + source);
        return acceptURLs;
    }
    void didRegisterForRemoteNotifications(Application&, const std::string& token) override {
        calls.push_back("token " + token);
    }
    void didFailToRegisterForRemoteNotifications(Application&, const std::string& error) override {
        calls.push_back("no token: " + error);
    }
    void didReceiveRemoteNotification(Application&, const StringMap& info) override {
        // Needs an "alert" entry in the payload, since at() throws on a missing key.
        calls.push_back("push " + info.at("alert"));
    }
    void motionEnded(Application&, ui::DeviceAction action) override {
        calls.push_back(action == ui::DeviceAction::Shake ? "shake" : "motion");
    }
};

class ApplicationTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    Application& application = Application::shared();

    // Hands over the calls and empties the list, so a check sees just what came since the previous
    // one. The clear() matters because a moved-from vector has no specified content.
    std::vector<std::string> take() {
        auto out = std::move(delegate->calls);
        delegate->calls.clear();
        return out;
    }
};

TEST_F(ApplicationTest, LaunchingTellsTheDelegateThenTheHostsDeviceActionsReachIt) {
    EXPECT_TRUE(application.launch(delegate, {{"origin", "push"}}));
    // Becoming active follows within launch() itself; nothing has to settle in between.
    EXPECT_EQ(take(), (std::vector<std::string>{"launched push", "active"}));
    EXPECT_EQ(application.state(), ui::ApplicationState::Active);

    struct Step {
        // A pointer to a member function lets the table name the host action to run.
        void (host::HeadlessHost::*action)();
        std::vector<std::string> calls;
    };
    // Order matters, as a step starts from the state the previous one left. A second
    // enterBackground or enterForeground changes nothing and so tells nobody, while a shake still
    // arrives in the background.
    const Step steps[] = {
        {&host::HeadlessHost::shake, {"shake"}},
        {&host::HeadlessHost::enterBackground, {"will-resign", "background"}},
        {&host::HeadlessHost::enterBackground, {}},  // already there
        {&host::HeadlessHost::shake, {"shake"}},
        {&host::HeadlessHost::enterForeground, {"will-enter-foreground", "active"}},
        {&host::HeadlessHost::enterForeground, {}},
    };
    for (const auto& step : steps) {
        (app.host().*step.action)();
        EXPECT_EQ(take(), step.calls);
    }

    // Held weakly: a delegate that has gone is simply not called.
    delegate.reset();
    // There is nothing left to compare: these calls pass if they get by without the recorder.
    app.shake();
    app.host().enterBackground();
}

TEST_F(ApplicationTest, OpeningAnOutwardURLRecordsItAndShowsANotice) {
    EXPECT_TRUE(application.openURL("tel://10086"));
    EXPECT_NE(app.findText("拨打 10086"), nullptr);
    // The notice is still up after 1 second and has gone after 3, so its lifetime lies between the
    // two.
    app.advance(1);
    EXPECT_NE(app.findText("拨打 10086"), nullptr);
    app.advance(2);
    EXPECT_EQ(app.findText("拨打 10086"), nullptr);

    EXPECT_TRUE(application.openURL("http://www.example.com/about"));
    EXPECT_NE(app.findText("http://www.example.com/about"), nullptr);
    EXPECT_EQ(application.openedURLs(),
              (std::vector<std::string>{"tel://10086", "http://www.example.com/about"}));

    // The refusals include a known scheme with nothing after it, a web address without a host, a
    // scheme the application does not handle, and a bare number without a scheme.
    for (const std::string bad :
         {"", "tel://", "tel:", "http://", "https:///path", "weixin://pay", "10086"}) {
        EXPECT_FALSE(application.canOpenURL(bad)) << bad;
        EXPECT_FALSE(application.openURL(bad)) << bad;
    }
    // Still the two accepted earlier: a refused URL is not recorded.
    EXPECT_EQ(application.openedURLs().size(), 2u);
    // The scheme matches in any letter case, and a telephone number needs no slashes.
    EXPECT_TRUE(application.canOpenURL("TEL:10086"));
}

TEST_F(ApplicationTest, URLsHandedBackGoToTheDelegate) {
    EXPECT_FALSE(application.handleOpenURL("wb123://response", "com.example.weibo"));  // no delegate
    application.setDelegate(delegate);
    // The delegate now hears of the URL but declines it, so the result is false as before, yet the
    // call is recorded.
    EXPECT_FALSE(application.handleOpenURL("wb123://response", "com.example.weibo"));
    delegate->acceptURLs = true;
    EXPECT_TRUE(application.handleOpenURL("tencent1://qzapp", "com.example.qq"));
    // Two entries for three calls, since the first came before a delegate was set.
    EXPECT_EQ(take(), (std::vector<std::string>{"url wb123://response from com.example.weibo",
                                                "url tencent1://qzapp from com.example.qq"}));
}

TEST_F(ApplicationTest, RemoteNotificationsNeedARegistrationFirst) {
    application.setDelegate(delegate);
    // Before registration both outcomes are refused, and the delegate hears of neither.
    EXPECT_FALSE(application.deliverDeviceToken("\x01\x02"));
    EXPECT_FALSE(application.failRemoteRegistration("no service"));
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(application.requestedRemoteNotificationTypes());

    const unsigned all =
        ui::RemoteNotificationBadge | ui::RemoteNotificationSound | ui::RemoteNotificationAlert;
    application.registerForRemoteNotifications(all);
    EXPECT_EQ(application.requestedRemoteNotificationTypes(), 7u);
    EXPECT_TRUE(application.deliverDeviceToken("ab"));
    // A token already delivered does not close the registration; a failure can still be reported
    // after it.
    EXPECT_TRUE(application.failRemoteRegistration("no service"));
    application.deliverRemoteNotification({{"alert", "新职位"}});
    EXPECT_EQ(take(), (std::vector<std::string>{"token ab", "no token: no service", "push 新职位"}));
}

TEST_F(ApplicationTest, BadgeAndStatusBarKeepTheirState) {
    application.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 3);
    // A negative count is stored as 0, so -2 clears the badge.
    application.setApplicationIconBadgeNumber(-2);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);

    application.setStatusBarStyle(ui::StatusBarStyle::LightContent);
    EXPECT_EQ(application.statusBarStyle(), ui::StatusBarStyle::LightContent);
    application.setStatusBarHidden(true);
    EXPECT_TRUE(application.isStatusBarHidden());
    // With the status bar hidden, the application frame starts at the very top of the screen.
    EXPECT_EQ(ui::Screen::main().applicationFrame().y(), 0);

    // Resetting undoes the LightContent style set above.
    application.reset();
    EXPECT_EQ(application.statusBarStyle(), ui::StatusBarStyle::Default);
}

}  // namespace
