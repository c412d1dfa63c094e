#pragma once
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

// A stack of child controllers of which only the top one shows, filling the controller's view. It has
// no bar of its own (its bar is always hidden): screens that keep their own stack and bar sit in it as
// its root. The top child gets this controller's appearance calls, and push and pop send them to the
// children that leave and arrive. Animated, the arriving view moves in with a push transition; the
// appearance calls complete at once either way.
class NavigationController : public ViewController {
  public:
    // An empty stack when `root` is null.
    explicit NavigationController(const ViewControllerPtr& root = nullptr);

    const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }

    // Puts a controller on top (ignored for null, for a controller that has a parent already, and for
    // one that is presented).
    void pushViewController(const ViewControllerPtr& controller, bool animated);
    // Takes the top controller off and returns it; the root stays (nullptr then).
    ViewControllerPtr popViewController(bool animated);

    void loadView() override;

  private:
    void install(const ViewPtr& view);

    std::vector<ViewControllerPtr> stack_;
};

}  // namespace ui
