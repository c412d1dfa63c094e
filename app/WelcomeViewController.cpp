/*
 * Takes the type given to settype either to the guide's scroll view or straight to the tab bar;
 * both routes end in presentTabBar, which gets its controller from buildTabBarController. The
 * kTabs table drives that build, and the controller is kept in tabs_, so later calls reuse the
 * same stacks. Tab choices come back through the delegate method and leave as notifications named
 * after the tab's root class.
 */
#include "app/WelcomeViewController.h"

#include <string>

#include "app/GuidePages.h"
#include "base/NotificationCenter.h"
#include "base/OwnedTimer.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "gfx/Image.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"
#include "ui/NavigationController.h"

namespace {

struct Tab {
    const char* title;
    const char* rootClass;
    const char* icon;
    const char* selectedIcon;
};

// Row order is tab order: didSelectViewController tests for 1, 2 and 3 by number, so moving a row
// means changing those tests too.
constexpr Tab kTabs[] = {
    {"首页", "RootViewController", "icon_tabBar1Normal", "icon_tabBar1Selected"},
    {"职位", "FindResumeViewController", "icon_tabBar2Normal", "icon_tabBar2Selected"},
    {"闲余", "LeisureSkillViewController", "icon_tabBar3Normal", "icon_tabBar3Selected"},
    {"我的", "LoginViewController", "icon_tabBar4Normal", "icon_tabBar4Selected"},
};

// The object the tab notifications carry: an empty text.
const std::string& emptyText() {
    // Static because its address is posted as the notification's object: it outlives each post and
    // is the same object every time.
    static const std::string empty;
    return empty;
}

}  // namespace

void WelcomeViewController::settype(int type) {
    type_ = type;
    if (type_ != 0) {
        presentTabBar();
        return;
    }
    mainView_ =
        guide::makePages(InitData::Width(), InitData::AllHeight(),
                         base::whileAlive(ui::shared(this), [](WelcomeViewController& s) { s.nextPage(); }));
    mainView_->setDelegate(ui::shared(this));
    view()->addSubview(mainView_);
}

void WelcomeViewController::nextPage() {
    presentTabBar();
    base::settings().set("welcome", "YES");
}

void WelcomeViewController::presentTabBar() {
    auto tabs = buildTabBarController();
    // Works because buildTabBarController returns the cached object: a second call finds the same
    // pointer already presented and does nothing.
    if (presentedViewController() == tabs.get()) return;
    presentViewController(tabs, true);
}

std::shared_ptr<ui::TabBarController> WelcomeViewController::buildTabBarController() {
    if (tabs_) return tabs_;
    std::vector<ui::ViewControllerPtr> wrappers;
    for (const Tab& tab : kTabs) {
        ui::ViewControllerPtr root = ui::ClassRegistry::make(tab.rootClass);
        // Two levels per tab: the inner controller holds the root, the outer one carries the tab
        // bar item. stackOfTab unwraps them in this order.
        auto stack = ui::make<CustomNavigationController>(root);
        auto wrapper = ui::make<ui::NavigationController>(stack);
        ui::TabBarItem& item = wrapper->tabBarItem();
        item.setImage(gfx::Image::named(tab.icon));
        item.setSelectedImage(gfx::Image::named(tab.selectedIcon));
        item.setTitleColor(ui::Color::rgb(255, 0, 0), ui::StateSelected);
        item.setTitleColor(ui::Color::lightGray(), ui::StateNormal);
        item.setTitle(tab.title);
        wrappers.push_back(wrapper);
    }
    tabs_ = ui::make<ui::TabBarController>();
    // A weak reference, since this controller already owns the tab bar through tabs_; a strong one
    // back would form a cycle.
    tabs_->setDelegate(std::weak_ptr<ui::TabBarControllerDelegate>(ui::shared(this)));
    tabs_->setViewControllers(std::move(wrappers));
    return tabs_;
}

CustomNavigationController* WelcomeViewController::stackOfTab(int index) const {
    // Before the tab bar is built every index gives nullptr; with the four tabs, 3 is accepted and
    // 4 is not.
    if (!tabs_ || index < 0 || size_t(index) >= tabs_->viewControllers().size()) return nullptr;
    auto* wrapper = dynamic_cast<ui::NavigationController*>(tabs_->viewControllers()[size_t(index)].get());
    return wrapper ? dynamic_cast<CustomNavigationController*>(wrapper->topViewController()) : nullptr;
}

void WelcomeViewController::didSelectViewController(ui::TabBarController& tabs,
                                                    ui::ViewController& controller) {
    (void)controller;
    // Index 0 matches none of the tests below, so choosing the first tab posts nothing.
    const int index = tabs.selectedIndex();
    if (index == 1) base::NotificationCenter::defaultCenter().post("FindResumeViewController", &emptyText());
    if (index == 2)
        base::NotificationCenter::defaultCenter().post("LeisureSkillViewController", &emptyText());
    // The Mine tab's login or outside-account form gives its place to the member's home when a member
    // came in on another tab meanwhile.
    if (index == 3) base::NotificationCenter::defaultCenter().post("LoginViewController", &emptyText());
}
