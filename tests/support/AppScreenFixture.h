#pragma once
#include <memory>
#include <string>
#include <vector>

#include "support/ScreenFixture.h"

class CustomNavigationController;

namespace ui {
class TabBarController;
}  // namespace ui

namespace testsupport {

// A test of the application's own screens: a ScreenFixture in which every screen of the application
// is known by its class name, as start-up registers them (app/ScreenRegistry.h). A test puts a
// stub in place of a screen by registering it under that name (ui::ClassRegistry::add replaces a
// name); the fixture's end forgets every name, so no test meets another's stubs.
//
//   class ShakeTest : public testsupport::TabStackFixture {
//     protected:
//       void SetUp() override { ui::ClassRegistry::add<JobListRecorder>("JobListViewController"); }
//   };
class AppScreenFixture : public ScreenFixture {
  protected:
    AppScreenFixture();
    ~AppScreenFixture() override;

    // Every name forgotten (a test's stubs too), then every screen of the application registered:
    // the registry as the fixture starts it.
    static void registerAppScreens();
};

// A window holding a tab bar with one stack of the application's class on `root`, as on the phone: the
// window key and visible, the tab bar its root. The caller settles.
struct TabStack {
    std::shared_ptr<CustomNavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabBar;
    std::shared_ptr<ui::Window> window;
};
TabStack makeTabStack(const ui::ViewControllerPtr& root);

// An AppScreenFixture with a TabStack of its own. The test's end takes it down (TearDown).
class TabStackFixture : public AppScreenFixture {
  protected:
    void TearDown() override { closeStack(); }

    // The window, its tab bar and the stack on `root` (a stub titled `rootTitle` when none is
    // given), then settles.
    std::shared_ptr<CustomNavigationController> newStack(const ui::ViewControllerPtr& root = nullptr);
    // Pushes the screen (on a new stack when there is none) and lets its loads finish.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        pushOnStack(screen);
        return screen;
    }
    // The window lets go of the tab bar, the loop settles, and the stack, tab bar and window go.
    void closeStack();

    // The screen on top of the stack, or nullptr before there is one.
    ui::ViewController* top() const;
    // The calls a stub on top noted (none when the top is no stub).
    std::vector<std::string> topCalls() const;
    // The title of the bar's right button ("" when none), and a tap on it.
    std::string rightButton() const;
    bool tapRightButton();
    // Holds a finger on the view for `seconds`, then lifts it.
    void holdOn(const ui::View& view, double seconds);

    // The requests of one operation since the mark.
    std::vector<RecordedRequest> sent(size_t since, const std::string& mact) const;
    // Answers the alert on screen with "确定", when one shows.
    void dismissAlert();

    std::shared_ptr<CustomNavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabBar;
    std::shared_ptr<ui::Window> window;
    // The title of the stub the stack starts on when a test gives no root: the tab's first screen.
    std::string rootTitle = "首页";

  private:
    void pushOnStack(const ui::ViewControllerPtr& screen);
};

}  // namespace testsupport
