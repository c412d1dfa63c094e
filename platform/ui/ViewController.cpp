/*
 * Keeps a controller tied to its view, its child controllers and at most one modally presented
 * controller, and drives the appearance hooks through both. Views load on first request.
 * Appearance changes come in pairs: a begin call announces the change and passes it down to
 * children on show, and an end call finishes it. Presentation always works on the outermost
 * parent, so a nested controller presents on behalf of its container. Presenting and dismissing
 * each take a new sequence number from the presenter, and their closing steps do nothing if that
 * number has moved on.
 */
#include "ui/ViewController.h"

#include <algorithm>
#include <cstdio>

#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kPresentationDuration = 0.3;

// Returns void so that a caller can report and leave in one statement; the callers use it before
// they change any state.
void refuse(const char* what) {
    std::fprintf(stderr, "ui: %s\n", what);
}

}  // namespace

ViewController::ViewController() = default;

// Children and presented controllers may be held elsewhere and outlive this one, so their raw
// pointers back to it are cleared here.
ViewController::~ViewController() {
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    for (const auto& child : children_) child->parent_ = nullptr;
    for (ViewController* p = presented_.get(); p; p = p->presented_.get()) {
        if (p->presenting_ == this) p->presenting_ = nullptr;
    }
}

// ---- the view

const ViewPtr& ViewController::view() {
    loadViewIfNeeded();
    return view_;
}

// The view is set before viewDidLoad runs, so that hook may call view() freely. An override of
// loadView must call setView before it calls view(), or loading would start over from inside
// itself.
void ViewController::loadViewIfNeeded() {
    if (view_) return;
    loadView();
    if (!view_) setView(make<View>(Screen::main().bounds()));  // an override that made none
    viewDidLoad();
}

void ViewController::loadView() {
    setView(make<View>(Screen::main().bounds()));
}

void ViewController::setView(ViewPtr view) {
    if (view == view_) return;
    // The old view may already belong to another controller, so its link is cleared only while it
    // still points here.
    if (view_ && view_->viewController() == this) view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_) view_->setViewController(this);
}

// ---- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A repeated begin is ignored, but a reversal is not: Appearing may turn straight into
        // Disappearing, and the hooks then run viewWillAppear, viewWillDisappear, viewDidDisappear
        // with no viewDidAppear between.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        appearanceAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        appearanceAnimated_ = animated;
        viewWillDisappear(animated);
    }
    const auto children = children_;  // a hook may change them
    for (const auto& child : children) {
        // Only children whose view lies inside this view follow along. Reading view_ directly
        // keeps a child that was never shown from loading its view here.
        if (child->view_ && view_ && child->view_->isDescendantOf(view_.get()))
            child->beginAppearanceTransition(appearing, animated);
    }
}

// Finishes whatever begin started, with the animated flag remembered from then; with no transition
// under way it does nothing.
void ViewController::endAppearanceTransition() {
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    const auto children = children_;
    for (const auto& child : children) {
        // A child added halfway through, or one that begin passed over, is in neither state and
        // gets no closing hook.
        if (child->appearance_ == Appearance::Appearing || child->appearance_ == Appearance::Disappearing)
            child->endAppearanceTransition();
    }
}

// ---- children

void ViewController::addChildViewController(const ViewControllerPtr& child) {
    if (!child || child.get() == this || child->parent_ == this) return;
    // Walks up from here to the root; finding the child there would close a loop, and the walks
    // along parent_ would never end.
    for (const ViewController* up = this; up; up = up->parent_) {
        if (up == child.get()) {
            refuse("addChildViewController: a controller cannot be a child of its own child");
            return;
        }
    }
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(child);
}

void ViewController::removeFromParentViewController() {
    ViewController* parent = parent_;
    if (!parent) return;
    parent_ = nullptr;
    auto& list = parent->children_;
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
    if (it != list.end()) {
        const ViewControllerPtr keep = *it;  // this may go with the last holder
        list.erase(it);
    }
}

// The search starts at the parent, so a navigation controller asked for its own gets the one
// around it, or nullptr.
NavigationController* ViewController::navigationController() const {
    for (ViewController* up = parent_; up; up = up->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(up)) return nav;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* up = parent_; up; up = up->parent_) {
        if (auto* tabs = dynamic_cast<TabBarController*>(up)) return tabs;
    }
    return nullptr;
}

TabBarItem& ViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_unique<TabBarItem>();
    return *tabBarItem_;
}

// ---- modal presentation

ViewController* ViewController::outermost() {
    ViewController* top = this;
    while (top->parent_) top = top->parent_;
    return top;
}

const ViewController* ViewController::outermost() const {
    const ViewController* top = this;
    while (top->parent_) top = top->parent_;
    return top;
}

ViewController* ViewController::topPresented() {
    ViewController* top = this;
    while (top->presented_) top = top->presented_.get();
    return top;
}

// Presentation links sit on the outermost controller, so a child of a presented container gets the
// container's presenter.
ViewController* ViewController::presentingViewController() const {
    return outermost()->presenting_;
}

ViewController* ViewController::presentedViewController() const {
    return outermost()->presented_.get();
}

// Takes the view out of the tree while a presented view covers it, and later puts it back in the
// same place. The superview is held weakly because it may go in the meantime.
void ViewController::setCoveredByPresentation(bool covered) {
    if (!view_) return;
    if (covered) {
        View* super = view_->superview();
        if (!super) return;
        coveredSuperview_ = super->weak_from_this();
        // Must be read before the removal, since afterwards the view has no index.
        coveredIndex_ = size_t(std::max(0, super->indexOfSubview(view_.get())));
        view_->removeFromSuperview();
        return;
    }
    const auto super = coveredSuperview_.lock();
    coveredSuperview_.reset();
    if (!super || view_->superview()) return;
    // Siblings may have left meanwhile: a view taken from index 3 goes back at 2 if only two
    // subviews remain.
    super->insertSubview(view_, std::min(coveredIndex_, super->subviews().size()));
}

void ViewController::presentViewController(const ViewControllerPtr& controller, bool animated,
                                           std::function<void()> completion) {
    ViewController* presenter = outermost();
    if (!controller) return refuse("presentViewController: nothing to present");
    // A controller can be presented only as a free root: without a presenter, a parent or a
    // presentation of its own.
    if (controller->presenting_ || controller->parent_ || controller.get() == presenter ||
        controller->presented_) {
        return refuse("presentViewController: the controller is already shown elsewhere");
    }
    if (presenter->presented_) return refuse("presentViewController: already presenting a controller");
    Window* window = presenter->view_ ? presenter->view_->window() : nullptr;
    if (!window) return refuse("presentViewController: the presenting controller is not in a window");
    const auto weakPresenter = presenter->weak_from_this();
    if (weakPresenter.expired())
        return refuse("presentViewController: controllers must be held by shared pointers");

    // Both links are set before the view loads, so viewDidLoad can already ask for
    // presentingViewController().
    presenter->presented_ = controller;
    controller->presenting_ = presenter;
    const uint64_t seq = ++presenter->transitionSeq_;
    const ViewPtr shown = controller->view();
    const Rect bounds = window->bounds();

    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Fixes the starting place even when the caller is inside an animate() block. In a window 480
    // high the view starts at y = 480, just below the edge, and slides up to 0.
    View::performWithoutAnimation(
        [&] { shown->setFrame(animated ? bounds.offset(0, bounds.height()) : bounds); });
    window->addSubview(shown);

    // Holds both controllers weakly, so a running animation keeps neither alive. If a dismissal
    // has begun by the time it runs, the presenter stays uncovered and the completion is not
    // called.
    auto landed = [weakPresenter, weakController = std::weak_ptr<ViewController>(controller), seq,
                   completion = std::move(completion)] {
        const auto p = weakPresenter.lock();
        const auto c = weakController.lock();
        if (!p || !c || p->transitionSeq_ != seq || p->presented_ != c) return;  // dismissed meanwhile
        p->setCoveredByPresentation(true);
        p->endAppearanceTransition();
        c->endAppearanceTransition();
        if (completion) completion();
    };
    if (animated) {
        View::animate(
            kPresentationDuration, [&] { shown->setFrame(bounds); }, [landed](bool) { landed(); });
    } else {
        landed();
    }
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    const auto guard = weak_from_this().lock();  // this may go when the presentation ends
    ViewController* self = outermost();
    // A controller that presents something dismisses that; otherwise it dismisses itself through
    // its presenter. If A presents B and B presents C, B's call removes C, while A's call removes
    // both.
    ViewController* presenter = self->presented_ ? self : self->presenting_;
    if (!presenter || presenter->dismissing_) return;
    const auto weakPresenter = presenter->weak_from_this();
    if (weakPresenter.expired())
        return refuse("dismissViewController: controllers must be held by shared pointers");

    // Only the topmost controller gets the slide and the hooks here; those between it and the
    // presenter are unlinked at the end.
    ViewController* top = presenter->topPresented();
    const ViewControllerPtr leaving = top->weak_from_this().lock();
    const ViewPtr leavingView = leaving ? leaving->view_ : nullptr;
    presenter->dismissing_ = true;
    const uint64_t seq = ++presenter->transitionSeq_;

    top->beginAppearanceTransition(false, animated);
    // The presenter's view returns before the slide so that it shows behind the leaving view. If
    // the presentation had not landed yet, the view was never taken out and this changes nothing.
    presenter->setCoveredByPresentation(false);
    // Reached when the remembered superview is gone: the view then goes directly beneath the
    // leaving one.
    if (presenter->view_ && leavingView && !presenter->view_->superview()) {
        if (View* super = leavingView->superview())
            super->insertSubviewBelow(presenter->view_, leavingView.get());
    }
    presenter->beginAppearanceTransition(true, animated);

    auto gone = [weakPresenter, leaving, leavingView, seq, completion = std::move(completion)] {
        const auto p = weakPresenter.lock();
        if (!p || p->transitionSeq_ != seq) return;
        if (leavingView) leavingView->removeFromSuperview();
        if (leaving) leaving->endAppearanceTransition();
        p->endAppearanceTransition();
        // Unlink the whole chain above the presenter; the controllers go unless held elsewhere.
        const ViewControllerPtr chain = std::move(p->presented_);
        // Clears the back pointers first, because a controller held elsewhere survives the
        // unlinking and must not point to a presenter it no longer has.
        for (ViewController* c = chain.get(); c; c = c->presented_.get()) {
            c->presenting_ = nullptr;
            c->coveredSuperview_.reset();
        }
        // Takes each link out before letting go of its owner, so that destructors do not nest
        // along the chain.
        for (ViewControllerPtr c = chain; c;) {
            ViewControllerPtr next = std::move(c->presented_);
            c = std::move(next);
        }
        // Reset before the completion runs, with presented_ already empty, so the completion may
        // present again.
        p->dismissing_ = false;
        if (completion) completion();
    };
    if (animated && leavingView) {
        const Rect from = leavingView->frame();
        // Moves down by the window's height, or by the view's own height when it is in no window.
        const double drop = leavingView->window() ? leavingView->window()->bounds().height() : from.height();
        View::animate(
            kPresentationDuration, [&] { leavingView->setFrame(from.offset(0, drop)); },
            [gone](bool) { gone(); });
    } else {
        gone();
    }
}

// A presented root hands events to its presenter, not to the window its view sits in. Otherwise
// they go to the view's superview, and to the parent only while the view has none.
Responder* ViewController::nextResponder() const {
    const ViewController* top = outermost();
    if (top == this && presenting_) return presenting_;
    if (view_ && view_->superview()) return view_->superview();
    if (parent_) return parent_;
    return nullptr;
}

}  // namespace ui
