#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/WelcomeViewController.h"
#include "frame/CustomNavigationController.h"
#include "support/AppScreenFixture.h"
#include "ui/Application.h"
#include "ui/TabBarController.h"

namespace apptest {

// Tests of the application as it starts: the screen registry as the application has it (a name a
// test registers replaces the application's class), a fresh relogin count, the Weibo user lookup on
// the fake service, and the delegate launched with the options a test gives. A screen tested on its
// own goes on a stack of the fixture's own (newStack), taken down before the application.
class AppFixture : public testsupport::TabStackFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the application (after any settings the test stored), lets the tab bar slide in.
    std::shared_ptr<AppDelegate> launchApp(const ui::StringMap& options = {});
    WelcomeViewController* welcome() const { return app ? app->welcome() : nullptr; }
    // The tab bar the start-up screen presents, or nullptr.
    ui::TabBarController* tabs() const;
    CustomNavigationController* stackOfTab(int tab) const;
    // The top screen of a tab's stack as T, or nullptr.
    template <class T>
    T* topOf(int tab) const {
        CustomNavigationController* stack = stackOfTab(tab);
        return stack ? dynamic_cast<T*>(stack->topViewController()) : nullptr;
    }

    std::shared_ptr<AppDelegate> app;
};

}  // namespace apptest
