#pragma once
#include <memory>
#include <string>
#include <vector>

#include "HomeViews.h"
#include "browse/RootViewController.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "support/AppScreenFixture.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace hometest {

// The home tab as the tab root makes it: the screen first (its first load starts), then its stack
// (its first viewCanBeSee), in a tab bar, in a window; the screens it opens are those of the registry.
class HomeFixture : public testsupport::AppScreenFixture {
  protected:
    ~HomeFixture() override {
        if (window) window->setRootViewController(nullptr);
        settle();
        window.reset();
        tabBar.reset();
        stack.reset();
        home.reset();
        settle();
    }

    // Makes the home screen; its stack comes with stackUp().
    void makeHome() { home = ui::make<RootViewController>(); }
    void stackUp() {
        testsupport::TabStack made = testsupport::makeTabStack(home);
        stack = std::move(made.stack);
        tabBar = std::move(made.tabBar);
        window = std::move(made.window);
    }
    // Both, then settles (the replies are drawn).
    void openHome() {
        makeHome();
        stackUp();
        settle();
    }

    ui::Button* place(int tag) { return dynamic_cast<ui::Button*>(tagged(tag, homeviews::page(*home))); }
    // The caption on a place (the label on the button or on its strip, not the button's title).
    static std::string caption(ui::Button* place) {
        std::vector<ui::Label*> labels;
        if (place) ui::collectViews(*place, labels);
        for (ui::Label* label : labels)
            if (label != &place->titleLabel()) return label->text();
        return "(none)";
    }
    std::vector<testsupport::RecordedRequest> homeRequestsSince(size_t start) const {
        std::vector<testsupport::RecordedRequest> out;
        for (auto& r : receivedSince(start))
            if (r.mact == "index") out.push_back(r);
        return out;
    }

    std::shared_ptr<RootViewController> home;
    std::shared_ptr<CustomNavigationController> stack;
    std::shared_ptr<ui::TabBarController> tabBar;
    std::shared_ptr<ui::Window> window;
};

}  // namespace hometest
