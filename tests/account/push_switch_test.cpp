// The push switch: it shows the platform's state and hands each change to the platform and the
// push client.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/PushSetViewController.h"
#include "frame/CustomNavigationController.h"
#include "kits/APService.h"
#include "support/ScreenFixture.h"
#include "support/ScreenStub.h"
#include "support/StackReading.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

class PushSwitchTest : public testsupport::ScreenFixture {
  protected:
    // The stack is made on the first visit and reused, so later visits in a test push a new screen
    // onto the same root.
    std::shared_ptr<PushSetViewController> openSwitch() {
        if (!stack_) {
            stack_ = ui::make<CustomNavigationController>(ui::make<ScreenStub>());
            host(stack_);
            stack_->setBarTitle("推送设置");  // as the menu row leaves it
        }
        auto screen = ui::make<PushSetViewController>();
        stack_->pushAndDisplayViewController(screen);
        settle();
        return screen;
    }
    // The switch in the row of "推送通知".
    ui::Button* switchOf(PushSetViewController& screen) {
        // A missing switch is recorded with a dump of the screen, and null is returned; the
        // failure names the cause before a caller uses the pointer.
        auto* button = testsupport::findBesideIn<ui::Button>("推送通知", screen.view().get());
        if (!button) ADD_FAILURE() << "no switch beside 推送通知\n" << dump();
        return button;
    }
    void leave() {
        stack_->dismissViewController();
        settle();
    }
    // The types of the push client's registrations, in order.
    static std::vector<unsigned> clientTypes() {
        // Other calls to the push client are skipped. The list grows until APService::reset(), so
        // the checks compare the whole history and not just the last call.
        std::vector<unsigned> types;
        for (const auto& call : kits::APService::calls()) {
            if (call.name == "registerForRemoteNotificationTypes") types.push_back(call.types);
        }
        return types;
    }

    std::shared_ptr<CustomNavigationController> stack_;
};

// Any non-zero set of types counts as on, so a single type (1) is enough. Never having registered
// and having registered for 0 both show off.
TEST_F(PushSwitchTest, SwitchShowsWhetherThePlatformHasAnyTypesEnabled) {
    struct Case {
        const char* what;
        std::optional<unsigned> platform;
        bool on;
    };
    const std::vector<Case> cases = {
        {"never registered", std::nullopt, false},
        {"registered for none", 0u, false},
        {"badge only", 1u, true},
        {"all three", 7u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The application object is shared by all cases; without the reset, "never registered"
        // could see what came before it.
        ui::Application::shared().reset();
        if (c.platform) ui::Application::shared().registerForRemoteNotifications(*c.platform);
        auto screen = openSwitch();
        EXPECT_EQ(switchOf(*screen)->isSelected(), c.on);
        EXPECT_TRUE(shows("推送通知"));
        EXPECT_EQ(testsupport::barTitle(*stack_), "推送设置");
        leave();
    }
}

TEST_F(PushSwitchTest, TapsRegisterAllTypesThenNoneWithThePlatformFirst) {
    auto screen = openSwitch();
    ASSERT_FALSE(switchOf(*screen)->isSelected());
    // Forgets the calls made so far, so that the lists below hold only what the taps caused.
    kits::APService::reset();

    ASSERT_TRUE(tap(switchOf(*screen)));
    EXPECT_TRUE(switchOf(*screen)->isSelected());
    EXPECT_EQ(clientTypes(), std::vector<unsigned>{7});
    EXPECT_EQ(ui::Application::shared().requestedRemoteNotificationTypes(), 7u);

    // Off: the platform and the push client are both asked for none.
    ASSERT_TRUE(tap(switchOf(*screen)));
    EXPECT_FALSE(switchOf(*screen)->isSelected());
    // Each tap adds exactly one registration: 7 for on, then 0 for off, and 7 again after the
    // third tap.
    EXPECT_EQ(clientTypes(), (std::vector<unsigned>{7, 0}));
    EXPECT_EQ(ui::Application::shared().requestedRemoteNotificationTypes(), 0u);

    ASSERT_TRUE(tap(switchOf(*screen)));
    EXPECT_EQ(clientTypes(), (std::vector<unsigned>{7, 0, 7}));
}

// The platform's state is changed between visits, once against the last tap and once back. The
// switch has to follow it both times, so a remembered tap would fail the second visit.
TEST_F(PushSwitchTest, ANewVisitReadsThePlatformAgainNotTheLastTap) {
    auto first = openSwitch();
    ASSERT_TRUE(tap(switchOf(*first)));  // on
    leave();
    // Meanwhile the platform was told to stop (another part of the application, the system).
    ui::Application::shared().registerForRemoteNotifications(0);
    // The last tap said on, but the platform now has no types, so a new screen must start off.
    auto second = openSwitch();
    EXPECT_FALSE(switchOf(*second)->isSelected());
    leave();
    ui::Application::shared().registerForRemoteNotifications(7);
    auto third = openSwitch();
    EXPECT_TRUE(switchOf(*third)->isSelected());
}

}  // namespace
