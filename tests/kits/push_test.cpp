/*
 * Drives the push client from registration to delivery and checks the log of calls it keeps.
 * Registration sets the enabled types, and the debug hooks send a token or a notification through
 * the application to its delegate, which hands them back to the client. The client and the
 * application are shared by the whole process, so the fixture resets both around each test.
 * Deliveries and callbacks arrive only once the main loop has run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kits/APService.h"
#include "support/MainLoop.h"
#include "ui/Application.h"

namespace {

using kits::APService;

// The application's side: hands the token and received notifications to the push client.
struct PushDelegate : ui::ApplicationDelegate {
    // Keeps the order of arrival, which the client's own stores of tokens and notifications would
    // not show.
    std::vector<std::string> seen;
    void didRegisterForRemoteNotifications(ui::Application&, const std::string& token) override {
        seen.push_back("token");
        APService::registerDeviceToken(token);
    }
    void didReceiveRemoteNotification(ui::Application&, const ui::StringMap& userInfo) override {
        seen.push_back("notification");
        APService::handleRemoteNotification(userInfo);
    }
};

class PushTest : public testsupport::MainLoopTest {
  protected:
    // The delegate member has its initial value before this body runs, so it can be handed over
    // here. It is set after the reset, so that the reset cannot undo it.
    PushTest() {
        APService::reset();
        ui::Application::shared().reset();
        ui::Application::shared().setDelegate(delegate);
    }
    ~PushTest() override {
        APService::reset();
        ui::Application::shared().reset();
    }
    // Reduces the log to names, so a test can compare the order of calls without spelling out
    // their payloads.
    std::vector<std::string> callNames() const {
        std::vector<std::string> names;
        for (const auto& call : APService::calls()) names.push_back(call.name);
        return names;
    }
    std::shared_ptr<PushDelegate> delegate = std::make_shared<PushDelegate>();
};

TEST_F(PushTest, RegistrationIsRecordedAndDecidesTheEnabledTypes) {
    EXPECT_EQ(APService::enabledRemoteNotificationTypes(), 0u);
    APService::registerForRemoteNotificationTypes(ui::RemoteNotificationBadge | ui::RemoteNotificationSound |
                                                  ui::RemoteNotificationAlert);
    APService::setupWithOption({{"remoteNotification", "{}"}});
    EXPECT_EQ(APService::enabledRemoteNotificationTypes(), 7u);
    ASSERT_EQ(callNames(),
              (std::vector<std::string>{"registerForRemoteNotificationTypes", "setupWithOption"}));
    // The three flags joined by | give 7, so the log keeps the mask as it was passed in.
    EXPECT_EQ(APService::calls()[0].types, 7u);
    EXPECT_EQ(APService::calls()[1].payload, (ui::StringMap{{"remoteNotification", "{}"}}));

    // Switched off: the platform with 0, then the push client with 0.
    ui::Application::shared().registerForRemoteNotifications(0);
    // The client last asked for 7, yet the answer is 0: the enabled types follow what the
    // application is registered for.
    EXPECT_EQ(APService::enabledRemoteNotificationTypes(), 0u);
    APService::registerForRemoteNotificationTypes(7);
    APService::registerForRemoteNotificationTypes(0);
    EXPECT_EQ(APService::enabledRemoteNotificationTypes(), 0u);
    EXPECT_EQ(APService::calls().back().types, 0u);
}

TEST_F(PushTest, DebugHooksDeliverThroughTheApplicationOneTurnLater) {
    EXPECT_FALSE(APService::deliverDeviceToken("\x01\x02"));  // nothing asked for yet
    APService::registerForRemoteNotificationTypes(7);
    // The explicit length of 3 is needed because the token starts with a zero byte. Built from the
    // bare literal, the string would end there and be empty.
    EXPECT_TRUE(APService::deliverDeviceToken(std::string("\x00\xab\xcd", 3)));
    APService::deliverNotification({{"aps", "{\"alert\":\"新职位\"}"}, {"msgid", "42"}});
    // Both hooks have returned by now, but the delegate hears nothing until the loop runs.
    EXPECT_TRUE(delegate->seen.empty());
    loop.runUntilIdle();
    EXPECT_EQ(delegate->seen, (std::vector<std::string>{"token", "notification"}));
    EXPECT_EQ(APService::deviceToken(), std::string("\x00\xab\xcd", 3));
    ASSERT_EQ(APService::receivedNotifications().size(), 1u);
    EXPECT_EQ(APService::receivedNotifications()[0].at("msgid"), "42");
}

TEST_F(PushTest, TagsAndAliasAnswerTheirCallback) {
    std::vector<std::string> answers;
    APService::setTags(
        {"jobs", "beijing"}, "member7",
        [&](int code, const std::set<std::string>& tags, const std::string& alias) {
            // Joins code, number of tags and alias: code 0 with the two tags and member7 gives "0
            // 2 member7".
            answers.push_back(std::to_string(code) + " " + std::to_string(tags.size()) + " " + alias);
        });
    EXPECT_TRUE(answers.empty());
    loop.runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::string>{"0 2 member7"}));
    EXPECT_EQ(APService::calls().back().payload.at("alias"), "member7");
}

}  // namespace
