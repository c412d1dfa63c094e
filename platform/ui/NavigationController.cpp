#include "ui/NavigationController.h"

#include "ui/Screen.h"

namespace ui {

namespace {

constexpr double kTransitionDuration = 0.3;

}  // namespace

NavigationController::NavigationController(const ViewControllerPtr& root) {
    if (root && !root->parentViewController() && !root->presentingViewController()) {
        addChildViewController(root);
        stack_.push_back(root);
    }
}

void NavigationController::loadView() {
    setView(make<View>(Screen::main().bounds()));
    if (!stack_.empty()) install(stack_.back()->view());
}

void NavigationController::install(const ViewPtr& shown) {
    shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    shown->setFrame(view()->bounds());
    view()->addSubview(shown);
}

bool NavigationController::isTop(const ViewController* controller) const {
    return !stack_.empty() && stack_.back().get() == controller;
}

void NavigationController::settleAfterNewerMove(const ViewControllerPtr& passed) {
    // The move that outran this one showed its own top: the controller this one left behind goes out
    // of sight as well unless it is the top again.
    if (!passed || isTop(passed.get())) return;
    if (passed->isViewLoaded() && passed->view()->superview() == view().get())
        passed->view()->removeFromSuperview();
    passed->endAppearanceTransition();
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller || controller->parentViewController() || controller->presentingViewController()) return;
    const ViewControllerPtr old = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    stack_.push_back(controller);
    if (!isViewLoaded()) return;  // the view shows the top when it is built
    const bool showing = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    // An appearance call may move the stack (a controller that closes or opens another as it is told):
    // the newer move stands, and a controller no longer on top is not shown or told it appears.
    if (showing && old) old->beginAppearanceTransition(false, animated);
    if (!isTop(controller.get())) return settleAfterNewerMove(old);
    if (showing) controller->beginAppearanceTransition(true, animated);
    if (!isTop(controller.get())) return settleAfterNewerMove(old);
    const ViewPtr& shown = controller->view();
    install(shown);
    if (animated)
        shown->addTransition({TransitionType::Push, TransitionSubtype::FromRight, kTransitionDuration});
    if (old && old->isViewLoaded()) old->view()->removeFromSuperview();
    if (showing && old) old->endAppearanceTransition();
    if (appearance() == Appearance::Appeared) controller->endAppearanceTransition();
}

ViewControllerPtr NavigationController::popViewController(bool animated) {
    if (stack_.size() < 2) return nullptr;
    ViewControllerPtr leaving = stack_.back();
    stack_.pop_back();
    const ViewControllerPtr below = stack_.back();
    if (!isViewLoaded()) {
        leaving->removeFromParentViewController();
        return leaving;
    }
    const bool showing = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    const auto leave = [&] {
        if (leaving->isViewLoaded() && leaving->view()->superview() == view().get())
            leaving->view()->removeFromSuperview();
        if (showing) leaving->endAppearanceTransition();
        leaving->removeFromParentViewController();
    };
    // As in a push, a newer move made from an appearance call stands.
    if (showing) leaving->beginAppearanceTransition(false, animated);
    if (!isTop(below.get())) {
        leave();
        return leaving;
    }
    if (showing) below->beginAppearanceTransition(true, animated);
    if (!isTop(below.get())) {
        leave();
        return leaving;
    }
    const ViewPtr& shown = below->view();
    view()->insertSubview(shown, 0);
    shown->setFrame(view()->bounds());
    if (animated)
        shown->addTransition({TransitionType::Push, TransitionSubtype::FromLeft, kTransitionDuration});
    leave();
    if (appearance() == Appearance::Appeared) below->endAppearanceTransition();
    return leaving;
}

}  // namespace ui
