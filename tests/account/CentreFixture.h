#pragma once
// Screens of the member centre on a stack inside a tab bar, against the fake service: the named
// screens they open are the application's (stubs where not built), a member is stored.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "frame/NavigationBarView.h"
#include "host/HeadlessHost.h"
#include "support/AppScreenFixture.h"
#include "support/ScreenStub.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace centretest {

using Service = testsupport::Reply;
using testsupport::RecordedRequest;

class CentreFixture : public testsupport::AppScreenFixture {
  protected:
    // The value at the right of the member centre's row titled `row` (a counter badge, the phone
    // state).
    ui::Label* valueOfRow(ui::ViewController& centre, std::string_view row) {
        auto* value = testsupport::findValueBesideIn(row, centre.view().get());
        if (!value) ADD_FAILURE() << "no value in the row " << row << "\n" << dump();
        return value;
    }
    void SetUp() override {
        InitData::setUser(T_User{.ID = 7, .username = "anna", .userpwd = "secret1", .utype = 2});
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        settle();
        window.reset();
        tabBar.reset();
        stack_.reset();
    }

    // A stack in a tab bar in a key window, its root a stub of the tab's first screen unless given.
    std::shared_ptr<CustomNavigationController> openStack(const ui::ViewControllerPtr& root = nullptr) {
        testsupport::TabStack made = testsupport::makeTabStack(root ? root : ui::make<ScreenStub>("我的"));
        stack_ = std::move(made.stack);
        tabBar = std::move(made.tabBar);
        window = std::move(made.window);
        settle();
        return stack_;
    }
    // Opens the screen over the stack's root and lets its loads land.
    template <class T>
    std::shared_ptr<T> open(std::shared_ptr<T> screen) {
        if (!stack_) openStack();
        stack_->pushAndDisplayViewController(screen);
        settle();
        return screen;
    }
    CustomNavigationController& stack() const { return *stack_; }
    ui::ViewController* top() const { return stack_ ? stack_->topViewController() : nullptr; }
    // The bar's right button title ("" when none).
    std::string rightButton() const {
        auto buttons = stack_->getRightBtn();
        return buttons.empty() ? "" : buttons[0]->currentTitle();
    }
    bool tapRightButton() {
        auto buttons = stack_->getRightBtn();
        return !buttons.empty() && tap(buttons[0].get());
    }
    // What reached the service since the mark, for one operation.
    std::vector<RecordedRequest> sent(size_t from, const std::string& mact) const {
        std::vector<RecordedRequest> found;
        for (const auto& r : receivedSince(from)) {
            if (r.mact == mact) found.push_back(r);
        }
        return found;
    }
    // The calls a stub on top noted.
    std::vector<std::string> topCalls() const {
        auto* stub = dynamic_cast<ScreenStub*>(top());
        return stub ? stub->calls() : std::vector<std::string>{};
    }
    // Holds a finger on the view for `seconds`, then lifts it.
    void holdOn(const ui::View& view, double seconds) {
        ui::Point centre;
        ASSERT_TRUE(host::HeadlessHost::visibleCenter(view, centre));
        device->touchDown(centre);
        advance(seconds);
        device->touchUp(centre);
        settle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TabBarController> tabBar;

  private:
    std::shared_ptr<CustomNavigationController> stack_;
};

}  // namespace centretest
