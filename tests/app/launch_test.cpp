// Launching the application: the guide on a first launch, the tab bar otherwise; the outside kits,
// the version entry and the push registration.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "account/LoginViewController.h"
#include "app/HomeReady.h"
#include "base/Settings.h"
#include "browse/FindResumeViewController.h"
#include "browse/LeisureSkillViewController.h"
#include "core/InitData.h"
#include "kits/APService.h"
#include "kits/MapManager.h"
#include "kits/TaeSDK.h"
#include "kits/WeiboSDK.h"
#include "support/ScreenStub.h"
#include "support/SimulatorResets.h"
#include "ui/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

namespace {

using apptest::AppFixture;

// A home tab that notes, when it first comes to the top, what had happened by then.
struct RootSeen {
    // The starting values are the opposite of what the test expects (false and 0), so they fail it
    // unless viewCanBeSee() really overwrites them.
    bool tabBarShown = true;
    size_t pushCalls = 99;
    int canBeSee = 0;
};
// The launch creates the WatchingRoot itself, so the test holds no pointer to it and reads its
// notes through this one static object. It outlives a test, so a test that uses it must reset it
// first.
RootSeen& rootSeen() {
    static RootSeen seen;
    return seen;
}
class WatchingRoot : public SuperViewController {
  public:
    // Notes the state at the first call only, since later calls would see the tab bar already up.
    // The counter still rises each time, so a root told twice shows as 2.
    void viewCanBeSee() override {
        RootSeen& seen = rootSeen();
        if (seen.canBeSee++ == 0) {
            auto* host =
                dynamic_cast<WelcomeViewController*>(ui::Screen::main().keyWindow()->rootViewController());
            // The tab bar is presented by the welcome screen, so a presented controller there
            // means it is already showing.
            seen.tabBarShown = host && host->presentedViewController() != nullptr;
            seen.pushCalls = kits::APService::calls().size();
        }
    }
};

class LaunchTest : public AppFixture {};

TEST_F(LaunchTest, WelcomeEntryChoosesGuideOrTabBar) {
    struct Case {
        std::optional<std::string> stored;
        bool guide;
        std::string after;
    };
    // Only a missing entry brings the guide, and that launch writes "1". Any stored value, even
    // "1", leads to the tab bar and is left as it was.
    const std::vector<Case> cases = {
        {std::nullopt, true, "1"},
        {"1", false, "1"},
        {"2", false, "2"},
        {"YES", false, "YES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("(none)"));
        base::settings().remove("welcome");
        // Removed so that the "v1.0" found below must have been written by this launch.
        base::settings().remove("version");
        if (c.stored) base::settings().set("welcome", *c.stored);
        launchApp();
        ASSERT_NE(welcome(), nullptr);
        // The guide pages: the scroll view of the welcome screen.
        EXPECT_EQ(testsupport::findIn<ui::ScrollView>(welcome()->view().get()) != nullptr, c.guide);
        EXPECT_EQ(tabs() != nullptr, !c.guide);
        EXPECT_EQ(base::settings().getString("welcome"), c.after);
        EXPECT_EQ(base::settings().getString("version"), "v1.0");
        if (!c.guide) {
            EXPECT_EQ(tabs()->selectedIndex(), 0);
            EXPECT_TRUE(shows("首页"));
            EXPECT_TRUE(shows("我的"));
        }
        // A fresh application for the next case within one test. SetUp() comes last so that the
        // TearDown() gtest runs after the body has a fixture to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(LaunchTest, EveryRootIsToldOnceBeforeTheTabBarShowsAndBeforePushRegistration) {
    // Clears what an earlier run in this process may have noted, otherwise the first call would
    // not count as the first.
    rootSeen() = {};
    // Must come before launchApp(), which builds the home tab's root from the class registered
    // under this name.
    ui::ClassRegistry::add<WatchingRoot>("RootViewController");
    base::settings().set("welcome", "YES");
    // A stored member the service refuses: the login screen tries once per time it is told.
    T_User stored;
    // Because the service refuses this member, the login screen stays on its tab, and the number
    // of login requests tells how often that screen was told.
    stored.username = "anna";
    stored.userpwd = "secret1";
    InitData::setUser(stored);
    service.on("login", "username_login", testsupport::Reply::status(0, nullptr, "密码错误"));
    const auto logins = [this] {
        size_t n = 0;
        for (const auto& r : receivedSince(0)) n += r.mact == "login" ? 1 : 0;
        return n;
    };
    launchApp();
    ASSERT_NE(tabs(), nullptr);
    // Told once, at a time when neither the tab bar was presented nor any push call made: that is
    // the order the launch must keep.
    EXPECT_EQ(rootSeen().canBeSee, 1);
    EXPECT_FALSE(rootSeen().tabBarShown);
    EXPECT_EQ(rootSeen().pushCalls, 0u);
    size_t jobPages = 0;
    for (const auto& r : receivedSince(0)) jobPages += r.mact == "jobs" ? 1 : 0;
    EXPECT_EQ(jobPages, 1u);  // the jobs tab's first load, once
    ASSERT_NE(topOf<FindResumeViewController>(1), nullptr);
    ASSERT_NE(topOf<LeisureSkillViewController>(2), nullptr);
    size_t skillPages = 0;
    for (const auto& r : receivedSince(0)) skillPages += r.mact == "resumeskill" ? 1 : 0;
    EXPECT_EQ(skillPages, 1u);  // the skills tab's first load, once
    ASSERT_NE(topOf<LoginViewController>(3), nullptr);
    EXPECT_EQ(logins(), 1u);
    if (!alertMessage().empty()) answerAlert("确定");
    // Switching tabs tells no root anything more.
    ASSERT_TRUE(tap(tabs()->tabBar().itemButton(3)));
    EXPECT_EQ(logins(), 1u);
}

TEST_F(LaunchTest, KitsStartAndPushRegistersByTheSystemVersion) {
    struct Case {
        const char* version;
        std::optional<unsigned> userSettings;
    };
    // 10.3 guards against comparing versions as text, where "10.3" sorts before "8.1" and would be
    // taken for an old system. From 8 on, the user notification settings are set as well.
    for (const Case& c : {Case{"7.1", std::nullopt}, Case{"8.1", 7u}, Case{"10.3", 7u}}) {
        SCOPED_TRACE(c.version);
        // Starts from the current configuration so that only the system version differs between
        // cases.
        ui::Screen::Config config = ui::Screen::main().config();
        config.systemVersion = c.version;
        ui::Screen::main().configure(config);
        // A badge that is not zero beforehand, so the 0 below shows that the launch cleared it.
        ui::Application::shared().setApplicationIconBadgeNumber(4);
        const ui::StringMap options = {{"launch", "push"}};
        launchApp(options);

        EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
        EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
        EXPECT_EQ(kits::MapManager::startedKeys(), std::vector<std::string>({AppDelegate::kMapKey}));
        EXPECT_TRUE(app->mapManager()->isStarted());
        EXPECT_TRUE(kits::WeiboSDK::isDebugMode());
        EXPECT_EQ(kits::WeiboSDK::appKey(), AppDelegate::kWeiboAppKey);
        kits::TaeSDK& taobao = kits::TaeSDK::sharedInstance();
        EXPECT_EQ(taobao.appVersion(), "1.5.2");
        EXPECT_TRUE(taobao.isCrashHandlerClosed());
        EXPECT_TRUE(taobao.isInitialised());

        const auto& calls = kits::APService::calls();
        // Exactly two calls, in this order: first the registration with types 7, whatever the
        // version, then the setup, which receives the launch options unchanged.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].name, "registerForRemoteNotificationTypes");
        EXPECT_EQ(calls[0].types, 7u);
        EXPECT_EQ(calls[1].name, "setupWithOption");
        EXPECT_EQ(calls[1].payload, options);
        EXPECT_EQ(ui::Application::shared().userNotificationSettings(), c.userSettings);

        // The kits and the application object are process-wide, so they are reset between the two
        // fixture calls. Otherwise the calls and map keys of one pass could add to the next, which
        // expects two calls and one key.
        TearDown();
        testsupport::resetSimulators();
        ui::Application::shared().reset();
        SetUp();
    }
}

TEST_F(LaunchTest, AMapKitThatDoesNotStartLeavesTheLaunchGoing) {
    // Set before the launch, because launchApp() is what starts the map kit.
    kits::MapManager::setStartResult(false);
    base::settings().set("welcome", "1");
    launchApp();
    EXPECT_FALSE(app->mapManager()->isStarted());
    EXPECT_NE(tabs(), nullptr);
    // Both push calls are still made, so the launch ran on past the failed map kit.
    EXPECT_EQ(kits::APService::calls().size(), 2u);
}

TEST_F(LaunchTest, BadgeIsClearedWheneverTheApplicationBecomesActive) {
    base::settings().set("welcome", "YES");
    launchApp();
    // Set after the launch, which clears the badge itself. The 3 must survive going to the
    // background, so only the return to the foreground can bring it to 0.
    ui::Application::shared().setApplicationIconBadgeNumber(3);
    device->enterBackground();
    settle();
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 3);
    device->enterForeground();
    settle();
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(LaunchTest, PushEventsReachThePushClient) {
    base::settings().set("welcome", "YES");
    launchApp();
    EXPECT_TRUE(kits::APService::deliverDeviceToken("token-1"));
    kits::APService::deliverNotification({{"aps", "hello"}});
    settle();
    EXPECT_EQ(kits::APService::deviceToken(), "token-1");
    EXPECT_EQ(kits::APService::receivedNotifications(), std::vector<ui::StringMap>({{{"aps", "hello"}}}));
}

// What start-up timing waits for: the tab bar on the home tab, with the home page received.
TEST_F(LaunchTest, HomeShowsDataOnlyWithTheTabBarOnAnAnsweredHomeTab) {
    // Empty lists are enough: readiness depends on the page having been answered, not on its
    // having any rows.
    const base::Json page = {{"ad_list", base::Json::array()},
                             {"video_list", base::Json::array()},
                             {"company_list", base::Json::array()}};
    struct Case {
        const char* name;
        std::optional<std::string> welcome;
        testsupport::Reply home;
        bool ready;
    };
    // Each of the first two cases lacks one condition: the guide case has a good page but no tab
    // bar, the refused case a tab bar but no page.
    const std::vector<Case> cases = {
        {"first launch: the guide", std::nullopt, testsupport::Reply::status(1, page), false},
        {"home page refused", "YES", testsupport::Reply::status(0, nullptr, "失败"), false},
        {"home page answered", "YES", testsupport::Reply::status(1, page), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With no value nothing is written, so the guide case depends on SetUp() leaving no
        // welcome entry.
        if (c.welcome) base::settings().set("welcome", *c.welcome);
        // The reply has to be in place before the launch, which is when the home tab asks for its
        // page.
        service.on("index", c.home);
        launchApp();
        EXPECT_EQ(homeTabShowsData(*app), c.ready);
        if (c.ready) {
            // The answer turns false again on another tab, so it reflects the present state and
            // does not stay true once reached.
            ASSERT_TRUE(tap(tabs()->tabBar().itemButton(1)));
            EXPECT_FALSE(homeTabShowsData(*app));  // another tab chosen
        }
        if (!alertMessage().empty()) answerAlert("确定");
        TearDown();
        testsupport::resetSimulators();
        ui::Application::shared().reset();
        SetUp();
    }
}

}  // namespace
