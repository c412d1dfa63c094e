/*
 * Keeps a tree of views: their geometry, look, place in a window, touch targets, first responder
 * and pending layout. Superviews own their subviews through shared pointers, while the pointers
 * back to superview and window are plain and are kept right by attach(), removeFromSuperview(),
 * setWindowRecursive() and the destructor. Geometry setters end in applyFrame(), which resizes
 * subviews and marks layout when the size changes. Layout marks climb to the root, and
 * layoutIfNeeded() follows them down again. Redraw requests reach the screen only from views that
 * have a window.
 */
#include "ui/View.h"

#include <cxxabi.h>

#include <algorithm>
#include <typeinfo>

#include "gfx/Painter.h"
#include "ui/AnimationInternal.h"
#include "ui/Debug.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

View::View() = default;

View::View(const Rect& frame) : origin_(frame.origin), size_(frame.size) {}

View::~View() {
    // Subviews can outlive this view when someone else holds them, so their plain pointers to it
    // are cleared, and the same goes for recognisers below. A subview that is itself a window
    // keeps its own window_.
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
        if (sub->window_ && sub->window_ != sub.get()) sub->setWindowRecursive(nullptr);
    }
    for (auto& rec : recognizers_) rec->view_ = nullptr;
    dropAnimations();
}

// ---- geometry

Rect View::frame() const {
    // With a transform, the result is the bounds mapped into the superview, not the stored origin
    // and size that setFrame() writes.
    if (transform_.isIdentity()) return Rect(origin_, size_);
    return transformToSuperview().apply(bounds());
}

void View::setFrame(const Rect& frame) {
    applyFrame(frame.origin, frame.size);
}

void View::setOrigin(Point origin) {
    applyFrame(origin, size_);
}

void View::setSize(Size size) {
    applyFrame(origin_, size);
}

void View::setCenter(Point center) {
    applyFrame({center.x - size_.width / 2, center.y - size_.height / 2}, size_);
}

void View::setBounds(const Rect& bounds) {
    // Moving the bounds origin scrolls the content: it redraws but neither resizes subviews nor
    // asks for layout.
    if (bounds.origin != boundsOrigin_) {
        willChange(Property::Bounds);
        boundsOrigin_ = bounds.origin;
        setNeedsDisplay();
    }
    if (bounds.size != size_) {
        // A new size keeps the centre in place: a frame at (0, 0) of 100 by 100 given bounds of 50
        // by 50 moves to (25, 25).
        const Point c = center();
        applyFrame({c.x - bounds.size.width / 2, c.y - bounds.size.height / 2}, bounds.size);
    }
}

void View::applyFrame(Point origin, Size size) {
    if (origin == origin_ && size == size_) return;
    // Called while the old values are still stored; assigning first would lose them.
    willChange(Property::Frame);
    const Size oldSize = size_;
    origin_ = origin;
    size_ = size;
    if (oldSize != size_) resizeSubviews(oldSize);
    setNeedsDisplay();
}

void View::resizeSubviews(Size oldSize) {
    // The view itself adapts first, then its subviews, and layout is marked last so that
    // layoutSubviews() works from the autoresized frames.
    sizeDidChange(oldSize);
    if (autoresizesSubviews_) {
        // A copy, since resizing a subview runs overridable code that may add or remove subviews
        // during the loop.
        const auto subs = subviews_;
        for (const auto& sub : subs) sub->autoresize(oldSize, size_);
    }
    setNeedsLayout();
}

namespace {

// Shares `delta` among the flexible parts of one axis.
void flex(double delta, double& lead, double& length, double trail, bool flexLead, bool flexLength,
          bool flexTrail) {
    const int count = int(flexLead) + int(flexLength) + int(flexTrail);
    if (count == 0 || delta == 0) return;
    // Each flexible part grows in proportion to its present length. With delta 90, a length of 60
    // and a trail of 30, both flexible, gain 60 and 30.
    const double parts[3] = {flexLead ? lead : 0, flexLength ? length : 0, flexTrail ? trail : 0};
    double sum = 0;
    bool allNonNegative = true;
    for (double p : parts) {
        sum += p;
        if (p < 0) allNonNegative = false;
    }
    double shares[3];
    for (int i = 0; i < 3; ++i) {
        const bool flexible = i == 0 ? flexLead : i == 1 ? flexLength : flexTrail;
        if (!flexible) {
            shares[i] = 0;
        } else if (sum > 0 && allNonNegative) {
            shares[i] = delta * parts[i] / sum;
        } else {
            // Proportions mean nothing when the parts add up to zero or one is negative, so the
            // change is split evenly: 30 over three flexible parts gives 10 each.
            shares[i] = delta / count;
        }
    }
    // The trailing share is not returned, as that margin is simply what the superview has left
    // over.
    lead += shares[0];
    length += shares[1];
}

}  // namespace

void View::autoresize(Size oldSuper, Size newSuper) {
    if (autoresizing_ == AutoresizingNone) return;
    double x = origin_.x, w = size_.width, y = origin_.y, h = size_.height;
    // The trailing margin is not stored but derived from the old superview: width 100, x 10 and w
    // 60 leave 30.
    flex(newSuper.width - oldSuper.width, x, w, oldSuper.width - x - w, autoresizing_ & FlexibleLeftMargin,
         autoresizing_ & FlexibleWidth, autoresizing_ & FlexibleRightMargin);
    flex(newSuper.height - oldSuper.height, y, h, oldSuper.height - y - h, autoresizing_ & FlexibleTopMargin,
         autoresizing_ & FlexibleHeight, autoresizing_ & FlexibleBottomMargin);
    applyFrame({x, y}, {w, h});
}

void View::setTransform(const Transform& transform) {
    if (transform == transform_) return;
    willChange(Property::Transform);
    transform_ = transform;
    setNeedsDisplay();
}

Transform View::transformToSuperview() const {
    if (transform_.isIdentity()) {
        // With origin x 10 and bounds x 30, content at 35 appears at 15 in the superview.
        return Transform::translation(origin_.x - boundsOrigin_.x, origin_.y - boundsOrigin_.y);
    }
    const Point c = center();
    // The bounds' centre is moved to zero, transformed, then put at the view's centre in the
    // superview, so rotation and scaling turn about the centre. The order matters, since concat()
    // applies the left side first.
    return Transform::translation(-boundsOrigin_.x - size_.width / 2, -boundsOrigin_.y - size_.height / 2)
        .concat(transform_)
        .concat(Transform::translation(c.x, c.y));
}

// ---- look

void View::setBackgroundColor(const Color& color) {
    if (color == backgroundColor_) return;
    willChange(Property::Background);
    backgroundColor_ = color;
    setNeedsDisplay();
}

void View::setAlpha(double alpha) {
    // Limiting comes before the comparison, so setting 1.5 on an opaque view counts as no change.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    willChange(Property::Alpha);
    alpha_ = alpha;
    setNeedsDisplay();
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    setNeedsDisplay();
}

bool View::isVisibleOnScreen() const {
    for (const View* v = this; v; v = v->superview_) {
        if (v->hidden_) return false;
        // The topmost view must be the window itself; a detached tree ends at another root and is
        // not on screen. Alpha and position play no part.
        if (!v->superview_) return v == window_ && window_ != nullptr;
    }
    return false;
}

void View::setClipsToBounds(bool clips) {
    if (clips == clipsToBounds_) return;
    clipsToBounds_ = clips;
    setNeedsDisplay();
}

void View::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    cornerRadius_ = radius;
    setNeedsDisplay();
}

void View::setBorderWidth(double width) {
    if (width == borderWidth_) return;
    borderWidth_ = width;
    setNeedsDisplay();
}

void View::setBorderColor(const Color& color) {
    if (color == borderColor_) return;
    borderColor_ = color;
    setNeedsDisplay();
}

void View::setShadow(const Color& color, double opacity, Point offset, double radius) {
    shadowColor_ = color;
    shadowOpacity_ = std::clamp(opacity, 0.0, 1.0);
    shadowOffset_ = offset;
    shadowRadius_ = radius;
    setNeedsDisplay();
}

// ---- identity

View* View::viewWithTag(int tag) {
    // The view itself comes first, then each subview's whole subtree in order, so among duplicate
    // tags the first on that path wins.
    if (tag_ == tag) return this;
    for (const auto& sub : subviews_) {
        if (View* found = sub->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::string View::className() const {
    // The demangled name without namespaces: what a subclass that does not say is called.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates with malloc, so the caller frees it, after the name has been
    // copied. On failure the pointer is null, which free() accepts.
    std::free(demangled);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// ---- tree

bool View::isDescendantOf(const View* view) const {
    // The walk starts at the view itself, so a view counts as its own descendant; attach() relies
    // on this to refuse adding a view to itself.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

int View::indexOfSubview(const View* view) const {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == view) return int(i);
    }
    return -1;
}

void View::addSubview(const ViewPtr& view) {
    attach(view, subviews_.size());
}

void View::insertSubview(const ViewPtr& view, size_t index) {
    attach(view, index);
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling) {
    const int at = indexOfSubview(sibling);
    if (at < 0) {
        addSubview(view);
        return;
    }
    // Taking the view out first (when it is a subview already before the sibling) shifts the index.
    const int current = indexOfSubview(view.get());
    // In [A, B, C], placing A above C gives 2 + 1 - 1 = 2: once A is out, index 2 of [B, C] is the
    // end.
    attach(view, size_t(at) + 1 - (current >= 0 && current < at ? 1 : 0));
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling) {
    const int at = indexOfSubview(sibling);
    if (at < 0) {
        insertSubview(view, 0);
        return;
    }
    const int current = indexOfSubview(view.get());
    // In [A, B, C], placing A below C gives 2 - 1 = 1, hence [B, A, C].
    attach(view, size_t(at) - (current >= 0 && current < at ? 1 : 0));
}

void View::bringSubviewToFront(const View* view) {
    const int at = indexOfSubview(view);
    // The last subview is the front one, as hitTest() asks from the end of the list.
    if (at < 0 || size_t(at) + 1 == subviews_.size()) return;
    auto keep = subviews_[size_t(at)];
    subviews_.erase(subviews_.begin() + at);
    subviews_.push_back(std::move(keep));
    setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view) {
    const int at = indexOfSubview(view);
    if (at <= 0) return;
    auto keep = subviews_[size_t(at)];
    subviews_.erase(subviews_.begin() + at);
    subviews_.insert(subviews_.begin(), std::move(keep));
    setNeedsDisplay();
}

void View::attach(const ViewPtr& view, size_t index) {
    // A view cannot go inside itself or inside one of its own subviews.
    if (!view || isDescendantOf(view.get())) return;
    // `view` may be its old superview's own pointer, which goes when the view is taken out there.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): so the view is held here meanwhile
    const ViewPtr keep = view;
    View* oldSuper = view->superview_;
    // Already a subview here: only the order changes, so no move callbacks run. The index counts
    // positions after the view has been taken out.
    if (oldSuper == this) {
        const int at = indexOfSubview(view.get());
        subviews_.erase(subviews_.begin() + at);
        subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), keep);
        setNeedsDisplay();
        return;
    }
    view->willMoveToSuperview(this);
    if (oldSuper) {
        oldSuper->willRemoveSubview(view.get());
        // Looked up after the callbacks above, which may have changed the order of the old
        // superview's list.
        const int at = oldSuper->indexOfSubview(view.get());
        oldSuper->subviews_.erase(oldSuper->subviews_.begin() + at);
        oldSuper->setNeedsDisplay();
    }
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), keep);
    // Set before the window is passed down, so that didMoveToWindow() already sees the new
    // superview.
    view->superview_ = this;
    if (view->window_ != window_) view->setWindowRecursive(window_);
    view->didMoveToSuperview();
    didAddSubview(view.get());
    // Marks made while the view was detached stopped at its old root. They are carried up here, or
    // layoutIfNeeded() from the window would never reach them.
    if (view->needsLayout_ || view->subtreeNeedsLayout_) markSubtreeNeedsLayout();
    view->setNeedsDisplay();
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    const int at = parent->indexOfSubview(this);
    const ViewPtr keep = parent->subviews_[size_t(at)];  // alive until the end of this call
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    // The index is looked up again because the two callbacks may have moved siblings.
    parent->subviews_.erase(parent->subviews_.begin() + parent->indexOfSubview(this));
    superview_ = nullptr;
    parent->setNeedsDisplay();
    if (window_) setWindowRecursive(nullptr);
    didMoveToSuperview();
}

void View::setWindowRecursive(Window* window) {
    // A whole subtree shares one window, so an equal pointer here means there is nothing to do
    // below either.
    if (window_ == window) return;
    willMoveToWindow(window);
    if (window_ && window_ != this) {
        // Focus is given up while window_ still names the old window; afterwards the view could no
        // longer reach it.
        if (window_->firstResponderView() == this) window_->clearFirstResponder(this);
    }
    window_ = window;
    const auto subs = subviews_;
    for (const auto& sub : subs) sub->setWindowRecursive(window);
    // Animations added while the view had no window are handed to the animator now that it has
    // one.
    if (window_ && animations_ && !animations_->empty()) detail::Animator::shared().track(*this);
    // Runs after the subviews have moved, so their didMoveToWindow() comes before this view's,
    // while willMoveToWindow() goes from the top down.
    didMoveToWindow();
}

// ---- events

View* View::hitTest(Point point) {
    // Subviews are asked only about points inside this view, so the part of a subview that sticks
    // out takes no touches, even without clipping.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !takesTouches() || !pointInside(point)) {
        return nullptr;
    }
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View& sub = **it;
        // A subview in mid-animation is tested where it is drawn at the moment, not at the final
        // position already stored in it.
        const bool moving = sub.animations_ && !sub.animations_->properties.empty();
        const Point local = moving ? sub.transformToSuperviewAsDrawn().inverted().apply(point)
                            : sub.transform_.isIdentity()
                                ? Point(point.x - sub.origin_.x + sub.boundsOrigin_.x,
                                        point.y - sub.origin_.y + sub.boundsOrigin_.y)
                                : sub.transformToSuperview().inverted().apply(point);
        if (View* hit = sub.hitTest(local)) return hit;
    }
    return this;
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    // A recogniser belongs to one view at a time, because view_ is a single plain pointer back to
    // its owner.
    if (!recognizer || recognizer->view_ == this) return;
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    for (auto it = recognizers_.begin(); it != recognizers_.end(); ++it) {
        if (it->get() == recognizer) {
            (*it)->view_ = nullptr;
            recognizers_.erase(it);
            return;
        }
    }
}

Responder* View::nextResponder() const {
    // Where a controller is set, events go to it and the superview is not consulted here.
    if (controller_) return controller_;
    return superview_;
}

bool View::becomeFirstResponder() {
    if (!canBecomeFirstResponder() || !window_) return false;
    return window_->setFirstResponder(this);
}

bool View::resignFirstResponder() {
    // Having nothing to give up counts as success. Past this check window_ is known to be set.
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    window_->clearFirstResponder(this);
    return true;
}

bool View::isFirstResponder() const {
    return window_ && window_->firstResponderView() == this;
}

bool View::endEditing(bool force) {
    if (!window_) return true;
    View* responder = window_->firstResponderView();
    // The view itself counts as a descendant, so this also ends its own editing; a responder
    // elsewhere in the window is left alone.
    if (!responder || !responder->isDescendantOf(this)) return true;
    // Forcing skips canResignFirstResponder(), which could otherwise refuse.
    if (force) {
        window_->clearFirstResponder(responder);
        return true;
    }
    return responder->resignFirstResponder();
}

// ---- coordinates

namespace {

// From a view's coordinates to its root's (the window's) coordinates.
Transform toRoot(const View* view) {
    Transform t;
    // Stops short of the root, whose own origin is therefore not included: results are relative to
    // the window, not the screen.
    for (const View* v = view; v && v->superview(); v = v->superview())
        t = t.concat(v->transformToSuperview());
    return t;
}

}  // namespace

Point View::convertPointFromWindowAsDrawn(Point point) const {
    Transform t;
    for (const View* v = this; v && v->superview(); v = v->superview())
        t = t.concat(v->transformToSuperviewAsDrawn());
    return t.inverted().apply(point);
}

Point View::convertPoint(Point point, const View* to) const {
    const Point inRoot = toRoot(this).apply(point);
    // Both views need the same root for the result to mean anything; a null `to` leaves the point
    // in root coordinates.
    return to ? toRoot(to).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFrom(Point point, const View* from) const {
    const Point inRoot = from ? toRoot(from).apply(point) : point;
    return toRoot(this).inverted().apply(inRoot);
}

Rect View::convertRect(const Rect& rect, const View* to) const {
    Transform t = toRoot(this);
    // The transforms are joined before the rectangle is mapped once. Going through the root as a
    // Rect would lose any rotation that the second half undoes.
    if (to) t = t.concat(toRoot(to).inverted());
    return t.apply(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* from) const {
    Transform t = from ? toRoot(from) : Transform();
    t = t.concat(toRoot(this).inverted());
    return t.apply(rect);
}

// ---- layout

void View::setNeedsLayout() {
    needsLayout_ = true;
    markSubtreeNeedsLayout();
    setNeedsDisplay();
}

void View::markSubtreeNeedsLayout() {
    // Ancestors of a marked view are marked already.
    for (View* v = this; v && !v->subtreeNeedsLayout_; v = v->superview_) v->subtreeNeedsLayout_ = true;
}

void View::layoutIfNeeded() {
    if (window_) debug::requireMainThread("a view on screen laid out");
    if (needsLayout_) {
        // Cleared first, so a request made during layoutSubviews() is not wiped out. Layout of
        // this view comes before its subviews, since it may resize and so mark them.
        needsLayout_ = false;
        layoutSubviews();
    }
    if (subtreeNeedsLayout_) {
        // Cleared before going down, so that a mark made by a subview during the loop can climb
        // through this view again.
        subtreeNeedsLayout_ = false;
        const auto subs = subviews_;
        for (const auto& sub : subs) {
            if (sub->needsLayout_ || sub->subtreeNeedsLayout_) sub->layoutIfNeeded();
        }
    }
}

Size View::sizeThatFits(Size) const {
    // The current size by default, so sizeToFit() changes nothing unless a subclass overrides
    // this.
    return size_;
}

void View::sizeToFit() {
    setSize(sizeThatFits(size_));
}

// ---- drawing

void View::setNeedsDisplay() {
    // Views without a window have nothing to redraw, and the main-thread check applies only once
    // they are in one; attach() asks for the redraw on arrival.
    if (!window_) return;
    debug::requireMainThread("a view on screen changed");
    Screen::main().setNeedsDisplay();
}

void View::draw(gfx::Painter&, const Rect&) {}

}  // namespace ui
