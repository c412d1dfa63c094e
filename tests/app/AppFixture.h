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
// the fake service, and the delegate launched with the options a test gives.
class AppFixture : public testsupport::AppScreenFixture {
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

// A stack in its own window (with a tab bar around it) for screens tested on their own.
class StackFixture : public AppFixture {
  protected:
    void TearDown() override;
    // A window holding a tab bar with one stack on `root`.
    std::shared_ptr<CustomNavigationController> stackWith(const ui::ViewControllerPtr& root);

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabBar;
};

}  // namespace apptest
