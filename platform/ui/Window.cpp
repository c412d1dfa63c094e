/*
 * Carries touches from the host to gesture recognisers and views, keeps the first responder, and
 * swaps root controllers with their appearance calls. A new touch goes through began, which picks
 * its view and recognisers once; later events find that record in touches_ by id and reuse the
 * choice. For each event the recognisers handle the touch before the view does, so one that
 * recognises can have the view's touch cancelled first. When a touch ends or is cancelled its
 * record leaves the map, then finish settles the recognisers and, for an ended touch, stores what
 * the next tap count needs.
 */
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "ui/Control.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

namespace ui {

namespace {

// The window's top layer: only what is added to it takes touches.
class OverlayView final : public View {
  public:
    using View::View;
    std::string className() const override { return "Overlay"; }
    // The overlay covers the whole window and is kept in front, so answering with itself would
    // claim touches meant for the content behind it.
    View* hitTest(Point point) override {
        View* hit = View::hitTest(point);
        return hit == this ? nullptr : hit;
    }
};

constexpr double kMultiTapInterval = 0.35;  // seconds between taps of a double tap
constexpr double kMultiTapDistance = 25;    // points between them

}  // namespace

// One touch in progress. Recognisers keep a raw pointer to its Touch, so the record lives on the
// heap and must not move while the touch lasts.
struct Window::ActiveTouch {
    Touch touch;
    ViewPtr view;                                                 // kept while the touch lasts
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;  // innermost first
    // Once set, the view hears no more of this touch, while the recognisers go on receiving it.
    bool viewCancelled = false;
};

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    setHidden(true);
    // A window is its own window. This is set before the overlay is added, so the overlay joins a
    // tree that already has one.
    window_ = this;
    // Must be assigned before addSubview: didAddSubview compares the new subview with overlay_ to
    // tell the layer itself from content.
    overlay_ = make<OverlayView>(bounds());
    overlay_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(overlay_);
    Screen::main().addWindow(this);
}

Window::~Window() {
    touches_.clear();
    Screen::main().removeWindow(this);
    // Subviews can be held elsewhere and outlive the window, so their pointer to it is cleared.
    // The copied list keeps them alive and the loop steady meanwhile.
    const auto subs = subviews();
    for (const auto& sub : subs) sub->setWindowRecursive(nullptr);
}

void Window::makeKeyAndVisible() {
    const bool wasHidden = isHidden();
    setHidden(false);
    Screen::main().addWindow(this);  // in front of the windows shown before it
    makeKey();
    // Only a change from hidden sends the calls: a visible window has already sent them when its
    // root was set, and showing it again must not repeat them.
    if (wasHidden && rootViewController_) {
        // The root (or what it presents on top) comes on screen now.
        const auto shown = rootViewController_->topPresented()->weak_from_this().lock();
        if (shown) {
            shown->beginAppearanceTransition(true, false);
            shown->endAppearanceTransition();
        }
    }
}

// The controller is held by the call through the appearance calls, which may set another root.
// NOLINTNEXTLINE(performance-unnecessary-value-param): held on purpose, as said above
void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    // Setting the same root again sends no appearance calls. A null controller is allowed and
    // leaves the window without a root.
    if (controller == rootViewController_) return;
    if (controller && controller->parentViewController()) controller->removeFromParentViewController();
    // Holds the former root until the end, since it still has to hear that it disappeared after
    // the window has let go of it.
    const std::shared_ptr<ViewController> old = std::move(rootViewController_);
    if (old && old->presentedViewController()) old->dismissViewController(false);
    rootViewController_ = controller;
    // Read once, so that each begin sent below gets its matching end even if an appearance call
    // hides or shows the window.
    const bool shown = !isHidden();
    // Builds the view if needed, so viewDidLoad has run before the first appearance call.
    ViewPtr view = controller ? controller->view() : nullptr;
    if (view) {
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view->setFrame(bounds());
    }
    if (shown && old) old->beginAppearanceTransition(false, false);
    if (shown && controller) controller->beginAppearanceTransition(true, false);
    // The loaded test keeps view() from building a view just to remove it; the superview test
    // leaves alone a view that has since moved elsewhere.
    if (old && old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
    // Index 0 puts the root behind the other subviews, the overlay included.
    if (view) insertSubview(view, 0);
    if (shown && old) old->endAppearanceTransition();
    if (shown && controller) controller->endAppearanceTransition();
}

void Window::makeKey() {
    Screen::main().setKeyWindow(this);
}

bool Window::isKeyWindow() const {
    return Screen::main().keyWindow() == this;
}

void Window::setWindowLevel(double level) {
    level_ = level;
    setNeedsDisplay();
}

// Adding content would otherwise leave it above the overlay, so the overlay is brought back to the
// front after each addition. The null test covers the time before the overlay exists.
void Window::didAddSubview(View* subview) {
    if (overlay_ && subview != overlay_.get()) bringSubviewToFront(overlay_.get());
}

View* Window::hitTest(Point point) {
    return View::hitTest(point);
}

// ---- first responder

Responder* Window::firstResponder() const {
    // Gives nullptr once the view is destroyed. The raw pointer does not keep the view alive, so
    // callers should not store it.
    return firstResponder_.lock().get();
}

View* Window::firstResponderView() const {
    return firstResponder_.lock().get();
}

// Returns true when the view holds the focus already or takes it now, and false for null, a view
// of another window, a current responder that refuses to resign, or a view not held by a shared
// pointer.
bool Window::setFirstResponder(View* view) {
    if (!view || view->window() != this) return false;
    const auto current = firstResponder_.lock();
    if (current.get() == view) return true;
    if (current && !current->canResignFirstResponder()) return false;
    const auto weak = view->weak_from_this();
    if (weak.expired()) return false;
    // Switched before the two notices, so a callback that asks the window for its first responder
    // sees the new one.
    firstResponder_ = weak;
    if (current) current->didResignFirstResponder();
    view->didBecomeFirstResponder();
    return true;
}

// Unlike setFirstResponder, this does not ask canResignFirstResponder: the focus is dropped
// regardless. The local pointer keeps the view alive through its notice.
void Window::clearFirstResponder(View* view) {
    const auto current = firstResponder_.lock();
    if (!current || (view && current.get() != view)) return;
    firstResponder_.reset();
    current->didResignFirstResponder();
}

void Window::insertText(const std::string& text) {
    // The locked pointer holds the view for the whole call, even if handling the text removes it
    // from the tree. The three calls below do the same.
    if (auto r = firstResponder_.lock()) r->insertText(text);
}

void Window::deleteBackward() {
    if (auto r = firstResponder_.lock()) r->deleteBackward();
}

void Window::returnKey() {
    if (auto r = firstResponder_.lock()) r->returnKey();
}

void Window::insertLineBreak() {
    if (auto r = firstResponder_.lock()) r->insertLineBreak();
}

// ---- touches

void Window::sendTouch(const TouchEvent& event) {
    // A zero or negative timestamp counts as missing and is replaced by the clock.
    const double now = event.timestamp > 0 ? event.timestamp : base::now();
    if (event.phase == TouchPhase::Began) {
        // An id that begins again while still in use first has its old touch cancelled, so the
        // view and recognisers see that one end. The nested call has the Cancelled phase and
        // cannot come back here.
        if (touches_.count(event.id)) {
            TouchEvent cancel = event;
            cancel.phase = TouchPhase::Cancelled;
            sendTouch(cancel);
        }
        began(event, now);
        return;
    }
    const auto it = touches_.find(event.id);
    // Later events of a touch that hit no view land here and are dropped, since began stored
    // nothing for it.
    if (it == touches_.end()) return;
    ActiveTouch& active = *it->second;
    Touch& touch = active.touch;
    // Has to come before the new location is stored, or the distance moved would always be zero.
    touch.previousLocation = touch.location;
    touch.location = event.location;
    touch.timestamp = now;
    touch.phase = event.phase;
    const auto recognizers = active.recognizers;  // a recogniser's action may change the tree
    for (const auto& rec : recognizers) rec->handle(touch);
    deliverToView(active);
    if (event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled) {
        const auto node = touches_.extract(event.id);  // keeps the touch alive until finished
        finish(*node.mapped());
    }
}

void Window::began(const TouchEvent& event, double now) {
    View* hit = hitTest(event.location);
    if (!hit) return;
    auto active = std::make_unique<ActiveTouch>();
    Touch& touch = active->touch;
    touch.id = event.id;
    touch.phase = TouchPhase::Began;
    touch.location = touch.previousLocation = touch.startLocation = event.location;
    touch.timestamp = touch.startTimestamp = now;
    // The gap runs from the end of the last tap to the start of this touch. After a tap ended at
    // 10.0 s at (100, 100), a touch at 10.2 s at (110, 105) is 0.2 s and about 11 points away, so
    // its count is one higher; at 10.5 s it would start again from 1.
    const Point last = lastTapLocation_;
    const bool again = now - lastTapTime_ <= kMultiTapInterval &&
                       std::hypot(event.location.x - last.x, event.location.y - last.y) <= kMultiTapDistance;
    touch.tapCount = again ? lastTapCount_ + 1 : 1;
    touch.view = hit;
    touch.window = this;
    active->view = hit->weak_from_this().lock();

    // Recognisers from the view touched outwards; those above a control leave its touches to it.
    bool passedControl = false;
    for (View* v = hit; v; v = v->superview()) {
        for (const auto& rec : v->gestureRecognizers()) {
            if (!rec->isEnabled()) continue;
            if (passedControl && rec->yieldsToControls()) continue;
            if (auto d = rec->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(*rec, touch)) continue;
            active->recognizers.push_back(rec);
        }
        // Checked after this view's own recognisers were gathered, so those on the control itself
        // still get the touch; only yielding ones on its ancestors are left out.
        if (auto* control = dynamic_cast<Control*>(v); control && control->takesTouches())
            passedControl = true;
    }
    // Moving the unique_ptr into the map does not move the record, so this reference stays valid.
    ActiveTouch& stored = *active;
    touches_[event.id] = std::move(active);
    // All are reset before the first one handles the touch: recognising looks at the states of the
    // others, and an Ended left from an earlier touch would count as a winner.
    for (const auto& rec : stored.recognizers) {
        rec->window_ = this;
        rec->touch_ = &stored.touch;
        rec->state_ = GestureState::Possible;
    }
    const auto recognizers = stored.recognizers;
    for (const auto& rec : recognizers) rec->handle(stored.touch);
    deliverToView(stored);
}

void Window::deliverToView(ActiveTouch& active) {
    if (active.viewCancelled || !active.view) return;
    View& view = *active.view;
    const Touch& touch = active.touch;
    switch (touch.phase) {
        case TouchPhase::Began:
            view.touchesBegan(touch);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view.touchesMoved(touch);
            break;
        case TouchPhase::Ended:
            view.touchesEnded(touch);
            break;
        case TouchPhase::Cancelled:
            view.touchesCancelled(touch);
            break;
    }
}

void Window::finish(ActiveTouch& active) {
    for (const auto& rec : active.recognizers) {
        // A recogniser follows the latest touch that began on it. If a second finger has taken it
        // over, lifting the first must not finish it.
        if (rec->window_ == this && rec->touch_ == &active.touch) rec->finishSequence();
    }
    const Touch& touch = active.touch;
    if (touch.phase == TouchPhase::Ended) {
        const double moved =
            std::hypot(touch.location.x - touch.startLocation.x, touch.location.y - touch.startLocation.y);
        // Compares the start and end points alone. A cancelled touch never gets here and leaves
        // the tap history as it was.
        if (moved <= kMultiTapDistance) {
            lastTapLocation_ = touch.location;
            lastTapTime_ = touch.timestamp;
            lastTapCount_ = touch.tapCount;
        } else {
            // A drag breaks the series: the far-off time makes the next touch count as 1.
            lastTapCount_ = 0;
            lastTapTime_ = -1e9;
        }
    }
}

// Settles a contest among the recognisers of one touch. It works on the first touch, in id order,
// whose list has the recogniser, and returns from there.
bool Window::recognizerWillRecognize(GestureRecognizer& recognizer) {
    for (auto& [id, active] : touches_) {
        auto& list = active->recognizers;
        const auto self =
            std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &recognizer; });
        if (self == list.end()) continue;
        // One consenting delegate, on either side, is enough for both to recognise.
        auto simultaneous = [&](GestureRecognizer& other) {
            auto d1 = recognizer.delegate();
            auto d2 = other.delegate();
            return (d1 && d1->gestureRecognizerShouldRecognizeSimultaneously(recognizer, other)) ||
                   (d2 && d2->gestureRecognizerShouldRecognizeSimultaneously(other, recognizer));
        };
        // This pass only looks, so a refusal leaves the other recognisers and the view untouched.
        for (const auto& other : list) {
            if (other.get() == &recognizer) continue;
            const GestureState s = other->state_;
            const bool won =
                s == GestureState::Began || s == GestureState::Changed || s == GestureState::Ended;
            if (won && !simultaneous(*other)) return false;
        }
        // Those still undecided lose now. For example, a pan that begins turns a tap still in
        // Possible to Failed, unless a delegate lets both run.
        for (const auto& other : list) {
            if (other.get() == &recognizer || other->state_ != GestureState::Possible) continue;
            if (!simultaneous(*other)) other->state_ = GestureState::Failed;
        }
        if (recognizer.cancelsTouchesInView() && !active->viewCancelled && active->view) {
            // The phase is changed on a copy: the stored touch keeps its real phase, which finish
            // reads later.
            Touch cancelled = active->touch;
            cancelled.phase = TouchPhase::Cancelled;
            // Set before the view is called, so a nested request from its handler cannot cancel it
            // twice.
            active->viewCancelled = true;
            const ViewPtr view = active->view;
            view->touchesCancelled(cancelled);
        }
        return true;
    }
    // No touch in progress lists this recogniser, so it has no rivals.
    return true;
}

void Window::cancelTouchInViews(int touchId) {
    const auto it = touches_.find(touchId);
    if (it == touches_.end()) return;
    ActiveTouch& active = *it->second;
    if (active.viewCancelled || !active.view) return;
    active.viewCancelled = true;
    Touch cancelled = active.touch;
    cancelled.phase = TouchPhase::Cancelled;
    const ViewPtr view = active.view;
    view->touchesCancelled(cancelled);
}

void Window::cancelAllTouches() {
    // Cancelling removes entries from touches_, so the ids are collected first. Each is looked up
    // again, because a callback may already have ended another touch.
    std::vector<int> ids;
    for (const auto& [id, active] : touches_) ids.push_back(id);
    for (int id : ids) {
        TouchEvent cancel;
        cancel.id = id;
        cancel.phase = TouchPhase::Cancelled;
        const auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        // Keeps the last known position, so the cancel does not look like a jump to the origin.
        cancel.location = it->second->touch.location;
        sendTouch(cancel);
    }
}

}  // namespace ui
