#pragma once
#include <memory>

#include "ui/ScrollView.h"
#include "ui/TabBarController.h"
#include "ui/ViewController.h"

class CustomNavigationController;

// The window's root for the whole life of the process. On the first launch it shows the three guide
// pages until the enter area of the third is tapped; then, or at once on a later launch, it builds the
// four tabs (Home, Jobs, Spare time, Mine), each root on its own stack, and presents them over
// itself. It stays the tab bar's delegate: choosing the Jobs or the Spare-time tab tells that list to
// load again, choosing the Mine tab tells its login screen to look for a member who came in
// meanwhile.
class WelcomeViewController : public ui::ViewController,
                              public ui::ScrollViewDelegate,
                              public ui::TabBarControllerDelegate {
  public:
    // 0: the guide pages; any other value: the tab bar at once.
    void settype(int type);

    void didSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;

    // The stack of a tab, or nullptr.
    CustomNavigationController* stackOfTab(int index) const;

  private:
    // Leaves the guide pages for the tab bar and stores "welcome" = "YES".
    void nextPage();
    // The tab bar with its four stacks, built the first time (each root made by its class name and
    // told viewCanBeSee once as its stack is made); later calls give the same one.
    std::shared_ptr<ui::TabBarController> buildTabBarController();

    void presentTabBar();

    int type_ = 0;
    std::shared_ptr<ui::ScrollView> mainView_;
    std::shared_ptr<ui::TabBarController> tabs_;
};
