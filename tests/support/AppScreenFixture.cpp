/*
 * Sets up the application's screens for a test and works a navigation stack under a tab bar. The
 * base fixture fills the class registry and empties it again; the stack helpers build on that,
 * keeping the current stack, tab bar and window in members that newStack fills and closeStack
 * releases. Methods that change the screen settle the loop, so the top screen and its buttons can
 * be read right after.
 */
#include "support/AppScreenFixture.h"

#include "app/ScreenRegistry.h"
#include "frame/CustomNavigationController.h"
#include "host/HeadlessHost.h"
#include "support/ScreenStub.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace testsupport {

AppScreenFixture::AppScreenFixture() {
    registerAppScreens();
}

AppScreenFixture::~AppScreenFixture() {
    ui::ClassRegistry::clear();
}

void AppScreenFixture::registerAppScreens() {
    ui::ClassRegistry::clear();
    registerScreens();
}

// ---- the stack under a tab bar

TabStack makeTabStack(const ui::ViewControllerPtr& root) {
    TabStack made;
    made.stack = ui::make<CustomNavigationController>(root);
    made.tabBar = ui::make<ui::TabBarController>();
    // The application's stack is not the tab's direct controller: it sits inside a plain
    // navigation controller, which the tab bar holds.
    made.tabBar->setViewControllers({ui::make<ui::NavigationController>(made.stack)});
    made.window = ui::make<ui::Window>();
    made.window->makeKeyAndVisible();
    made.window->setRootViewController(made.tabBar);
    return made;
}

std::shared_ptr<CustomNavigationController> TabStackFixture::newStack(const ui::ViewControllerPtr& root) {
    TabStack made = makeTabStack(root ? root : ui::make<ScreenStub>(rootTitle));
    stack = std::move(made.stack);
    tabBar = std::move(made.tabBar);
    window = std::move(made.window);
    settle();
    return stack;
}

void TabStackFixture::pushOnStack(const ui::ViewControllerPtr& screen) {
    if (!stack) newStack();
    stack->pushAndDisplayViewController(screen);
    settle();
}

void TabStackFixture::closeStack() {
    // The root is detached while the members still own the tab bar and stack, so work queued by
    // the detaching runs before they are released. With no window this does nothing harmful, so a
    // test that never opened a stack can end here too.
    if (window) window->setRootViewController(nullptr);
    settle();
    window.reset();
    tabBar.reset();
    stack.reset();
}

ui::ViewController* TabStackFixture::top() const {
    return stack ? stack->topViewController() : nullptr;
}

std::vector<std::string> TabStackFixture::topCalls() const {
    auto* stub = dynamic_cast<ScreenStub*>(top());
    return stub ? stub->calls() : std::vector<std::string>{};
}

std::string TabStackFixture::rightButton() const {
    // Reads the stack without a null check, so newStack or open has to come first.
    auto buttons = stack->getRightBtn();
    return buttons.empty() ? "" : buttons[0]->currentTitle();
}

bool TabStackFixture::tapRightButton() {
    auto buttons = stack->getRightBtn();
    return !buttons.empty() && tap(buttons[0].get());
}

void TabStackFixture::holdOn(const ui::View& view, double seconds) {
    ui::Point centre;
    ASSERT_TRUE(host::HeadlessHost::visibleCenter(view, centre));
    device->touchDown(centre);
    // Time passes with the finger still down, so timers that depend on the hold fire before the
    // lift.
    advance(seconds);
    device->touchUp(centre);
    settle();
}

std::vector<RecordedRequest> TabStackFixture::sent(size_t since, const std::string& mact) const {
    std::vector<RecordedRequest> out;
    for (const auto& r : receivedSince(since))
        if (r.mact == mact) out.push_back(r);
    return out;
}

void TabStackFixture::dismissAlert() {
    if (!alertMessage().empty()) answerAlert("确定");
}

}  // namespace testsupport
