/*
 * Follows the chain from the start-up root to the home screen and answers false at the first link
 * that is absent or of another type, so it can be asked at any moment of the launch.
 */
#include "app/HomeReady.h"

#include "app/AppDelegate.h"
#include "app/WelcomeViewController.h"
#include "browse/RootViewController.h"
#include "frame/CustomNavigationController.h"
#include "ui/TabBarController.h"

bool homeTabShowsData(const AppDelegate& app) {
    WelcomeViewController* welcome = app.welcome();
    if (!welcome) return false;
    auto* tabs = dynamic_cast<ui::TabBarController*>(welcome->presentedViewController());
    if (!tabs || tabs->selectedIndex() != 0) return false;
    CustomNavigationController* stack = welcome->stackOfTab(0);
    // Only the top of the stack counts: with another kind of screen pushed over home, the answer
    // is false.
    auto* home = stack ? dynamic_cast<RootViewController*>(stack->topViewController()) : nullptr;
    return home && home->sourceDict().has_value();
}
