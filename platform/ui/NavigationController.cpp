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

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated) {
    if (!controller || controller->parentViewController() || controller->presentingViewController()) return;
    const ViewControllerPtr old = stack_.empty() ? nullptr : stack_.back();
    addChildViewController(controller);
    stack_.push_back(controller);
    if (!isViewLoaded()) return;  // the view shows the top when it is built
    const bool showing = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
    if (showing && old) old->beginAppearanceTransition(false, animated);
    if (showing) controller->beginAppearanceTransition(true, animated);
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
    const ViewControllerPtr leaving = stack_.back();
    stack_.pop_back();
    const ViewControllerPtr& below = stack_.back();
    if (isViewLoaded()) {
        const bool showing = appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
        if (showing) leaving->beginAppearanceTransition(false, animated);
        if (showing) below->beginAppearanceTransition(true, animated);
        const ViewPtr& shown = below->view();
        view()->insertSubview(shown, 0);
        shown->setFrame(view()->bounds());
        if (animated)
            shown->addTransition({TransitionType::Push, TransitionSubtype::FromLeft, kTransitionDuration});
        if (leaving->isViewLoaded()) leaving->view()->removeFromSuperview();
        if (showing) leaving->endAppearanceTransition();
        if (appearance() == Appearance::Appeared) below->endAppearanceTransition();
    }
    leaving->removeFromParentViewController();
    return leaving;
}

}  // namespace ui
