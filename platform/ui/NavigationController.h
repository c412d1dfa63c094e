#pragma once
#include <memory>
#include <vector>

#include "ui/ViewController.h"

namespace ui {

// A stack of child controllers of which only the top one shows, filling the controller's view. It has
// no bar of its own (its bar is always hidden): screens that keep their own stack and bar sit in it as
// its root. The top child gets this controller's appearance calls, and push and pop send them to the
// children that leave and arrive. Animated, the arriving view moves in with a push transition; the
// appearance calls complete at once either way. A push or pop made from one of those calls stands:
// the one that sent the call does not go on to show a controller that is no longer on top.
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
    bool isTop(const ViewController* controller) const;
    // After a push or pop that a newer move outran: the controller it passed is put out of sight.
    void settleAfterNewerMove(const ViewControllerPtr& passed);

    std::vector<ViewControllerPtr> stack_;
};

}  // namespace ui
