/*
 * Scrolls content by moving the origin of the view's bounds: under a finger, by a timer, or on
 * request. ScrollPan forwards its touches to the pan methods; a drag maps the finger to an offset
 * through the rubber band, and its end plans a motion for each axis, which step() advances until
 * both rest. These paths meet in applyOffset(), which moves the bounds and then informs
 * indicators, listeners and delegate. Such callbacks may scroll, stop or release the view, so
 * several methods hold a reference to it and check dragging_ and motion_ again afterwards.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "gfx/Painter.h"
#include "ui/DatePicker.h"
#include "ui/Debug.h"
#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/ScrollPhysics.h"
#include "ui/Slider.h"

namespace ui {

namespace {

constexpr double kStartDistance = 10;         // points a finger moves before the content follows
constexpr double kLockRatio = 0.5;            // |minor| / |major| below which a drag locks to an axis
constexpr double kVelocityWindow = 0.1;       // seconds of finger motion that make the release speed
constexpr double kMaxVelocity = 8000;         // points per second
constexpr double kMinFlickVelocity = 20;      // slower releases do not decelerate
constexpr double kPagingFlickVelocity = 250;  // faster releases move on a page
constexpr double kStopVelocity = 10;          // free deceleration ends below this
constexpr double kBounceOmega = 13;           // spring back from past an edge (about half a second)
constexpr double kPageOmega = 16;             // spring onto a page
constexpr double kSettleDistance = 0.25;      // a spring this near its target lands
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kMaxStep = 0.05;  // a late frame moves at most this much time
constexpr double kAnimationDuration = 0.3;
constexpr double kIndicatorHideDelay = 0.5;
constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinLength = 7;

// Counts the scroll views being dragged across the process, so that the run loop leaves tracking
// when the last drag ends and not the first.
int gDraggingScrollViews = 0;

double clampTo(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

// Rounds to whole device pixels: at scale 2, 10.3 points become 20.6 pixels, then 21, which is
// 10.5 points. A scale of zero or less counts as 1, which avoids a division by zero.
double pixelRound(double v) {
    const double scale = Screen::main().scale() > 0 ? Screen::main().scale() : 1;
    return std::round(v * scale) / scale;
}

}  // namespace

namespace detail {

// The finger that drags a scroll view. It takes touches that begin on controls inside the content too
// (a drag over a button scrolls); the scroll view decides when it begins.
class ScrollPan final : public GestureRecognizer {
  public:
    bool yieldsToControls() const override { return false; }
    std::string className() const override { return "ScrollPanGestureRecognizer"; }

    // The began, moved and ended handlers below set no state themselves; the scroll view decides
    // and reports back through these four.
    void begin() { setState(GestureState::Began); }
    void change() { setState(GestureState::Changed); }
    void end() { setState(GestureState::Ended); }
    void fail() { setState(GestureState::Failed); }

  protected:
    ScrollView* scroll() const { return dynamic_cast<ScrollView*>(view()); }
    void touchBegan(const Touch& touch) override {
        if (auto* s = scroll()) s->panBegan(*this, touch);
    }
    void touchMoved(const Touch& touch) override {
        if (auto* s = scroll()) s->panMoved(*this, touch);
    }
    void touchEnded(const Touch& touch) override {
        if (auto* s = scroll()) s->panEnded(*this, touch);
    }
    void touchCancelled(const Touch& touch) override {
        // The scroll view closes its drag before the base class handles the cancellation.
        if (auto* s = scroll()) s->panCancelled(touch);
        GestureRecognizer::touchCancelled(touch);
    }
    void reset() override {
        if (auto* s = scroll()) s->panReset();
    }
};

// A thin rounded bar showing where the visible part lies in the content.
class ScrollIndicator final : public View {
  public:
    // Without this the bar, which lies above the content, could take touches meant for what is
    // under it.
    ScrollIndicator() { setUserInteractionEnabled(false); }
    std::string className() const override { return "ScrollIndicator"; }
    void draw(gfx::Painter& painter, const Rect&) override {
        const Rect b = bounds();
        painter.fillRoundedRect(b, std::min(b.width(), b.height()) / 2, Color::gray(0, 0.35));
    }
};

}  // namespace detail

// ---- observation tokens

ScrollObservation::ScrollObservation(ScrollObservation&& other) noexcept
    : view_(std::move(other.view_)), id_(other.id_) {
    // An id of 0 marks an empty token, so destroying the moved-from one removes no listener.
    other.id_ = 0;
}

ScrollObservation& ScrollObservation::operator=(ScrollObservation&& other) noexcept {
    if (this != &other) {
        // The registration this token already holds is dropped before it takes over the other.
        reset();
        view_ = std::move(other.view_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

ScrollObservation::~ScrollObservation() {
    reset();
}

void ScrollObservation::reset() {
    // If the view is already gone its listeners went with it and there is nothing to remove. The
    // cast holds because tokens are made from a scroll view's own weak pointer.
    if (auto view = view_.lock(); view && id_ != 0) static_cast<ScrollView&>(*view).removeListener(id_);
    view_.reset();
    id_ = 0;
}

// ---- scroll view

ScrollView::ScrollView() : ScrollView(Rect()) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    // Scrolling leaves much of the content outside the bounds; unclipped, it would be drawn over
    // the neighbouring views.
    setClipsToBounds(true);
    pan_ = std::make_shared<detail::ScrollPan>();
    addGestureRecognizer(pan_);
}

// The motion timer's callback holds a plain `this`, so it must be stopped here. Ending drag
// tracking takes a view destroyed in mid-drag out of the shared count, which would otherwise keep
// the run loop tracking.
ScrollView::~ScrollView() {
    if (timer_) timer_->invalidate();
    if (hideTimer_) hideTimer_->invalidate();
    setDragTracking(false);
}

namespace {

void replaceSlot(ScrollView& scroll, ViewPtr& slot, ViewPtr view) {
    if (slot == view) return;
    // The old view is taken out only if it is still a child of this scroll view; it may have been
    // moved to another parent since. A null view just empties the slot.
    if (slot && slot->superview() == &scroll) slot->removeFromSuperview();
    slot = std::move(view);
    if (slot) scroll.addSubview(slot);
}

}  // namespace

void ScrollView::setHeader(ViewPtr view) {
    replaceSlot(*this, header_, std::move(view));
}

void ScrollView::setFooter(ViewPtr view) {
    replaceSlot(*this, footer_, std::move(view));
}

// The offset is left alone here, even when the content shrinks; the indicators and the size
// listeners follow the new size.
void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    if (areScrollIndicatorsShown()) updateIndicators();
    notifySize();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    if (dragging_ || motion_ != Motion::None) return;  // a drag or a motion meets the new edges itself
    const Point lo = minContentOffset(), hi = maxContentOffset();
    const Point now = contentOffset();
    applyOffset({clampTo(now.x, lo.x, hi.x), clampTo(now.y, lo.y, hi.y)});
}

Point ScrollView::minContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

// The lower bound keeps the range from turning inside out. In a view 500 high with insets of 20 at
// the top and 50 at the bottom, content 1000 high gives a maximum of 550, while content 100 high
// would give -350 and is raised to the minimum, -20, leaving a single resting offset.
Point ScrollView::maxContentOffset() const {
    const Point lo = minContentOffset();
    const Size s = size();
    return {std::max(lo.x, contentSize_.width + contentInset_.right - s.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - s.height)};
}

ScrollView::Range ScrollView::rangeX() const {
    return {minContentOffset().x, maxContentOffset().x, size().width};
}

ScrollView::Range ScrollView::rangeY() const {
    return {minContentOffset().y, maxContentOffset().y, size().height};
}

// Content that fits can still be pulled if it is set to bounce regardless, but not once bouncing
// as a whole is off.
bool ScrollView::canScrollHorizontally() const {
    return contentSize_.width + contentInset_.left + contentInset_.right > size().width ||
           (alwaysBounceHorizontal_ && bounces_);
}

bool ScrollView::canScrollVertically() const {
    return contentSize_.height + contentInset_.top + contentInset_.bottom > size().height ||
           (alwaysBounceVertical_ && bounces_);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    // Callbacks run from here may drop the last outside reference to the view; this one keeps it
    // alive until the method returns.
    const auto keep = weak_from_this().lock();
    if (dragging_) {
        // The finger goes on moving the content from where the code put it.
        applyOffset(offset);
        anchorDrag(lastFinger_);
        return;
    }
    const Motion was = haltMotion();
    if (!animated || offset == contentOffset()) {
        // The jump is made before the interrupted motion is reported, so the delegate sees the
        // final offset.
        applyOffset(offset);
        reportEnd(was);
        return;
    }
    reportEnd(was);
    if (dragging_ || motion_ != Motion::None) return;  // the delegate took over
    animateFrom_ = contentOffset();
    animateTo_ = offset;
    animateStart_ = base::now();
    showIndicators();
    startMotion(Motion::Animating);
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect r = rect.standardized();
    const Point now = contentOffset();
    const Size s = size();
    const EdgeInsets& in = contentInset_;
    const double visibleW = std::max(0.0, s.width - in.left - in.right);
    const double visibleH = std::max(0.0, s.height - in.top - in.bottom);
    // Finds the smallest move along one axis that shows the rectangle. With no inset, 400 points
    // visible and a current offset of 100, a rectangle from 600 to 650 ends past 500, so the
    // result is 650 - 400 = 250. One that starts before the visible part, or is longer than it, is
    // aligned by its start.
    auto axis = [](double current, double lead, double visible, double rectMin, double rectLen) {
        const double start = current + lead;
        if (rectLen > visible || rectMin < start) return rectMin - lead;
        if (rectMin + rectLen > start + visible) return rectMin + rectLen - visible - lead;
        return current;
    };
    Point target(axis(now.x, in.left, visibleW, r.x(), r.width()),
                 axis(now.y, in.top, visibleH, r.y(), r.height()));
    const Point lo = minContentOffset(), hi = maxContentOffset();
    // A rectangle near the edge of the content, or outside it, must not leave the view resting
    // past its range.
    target = {clampTo(target.x, lo.x, hi.x), clampTo(target.y, lo.y, hi.y)};
    setContentOffset(target, animated);
}

// Moves at once, without a rubber band, and tells whether anything moved. With a maximum of 300
// and an offset of 290, a turn of 30 stops at 300 and returns true; the next returns false, which
// lets Screen::scrollWheel() try an outer scroll view.
bool ScrollView::scrollBy(double dx, double dy) {
    if (!scrollEnabled_ || dragging_) return false;
    const auto keep = weak_from_this().lock();
    const Point now = contentOffset();
    const Point lo = minContentOffset(), hi = maxContentOffset();
    Point target = now;
    if (canScrollHorizontally()) target.x = clampTo(now.x + dx, lo.x, hi.x);
    if (canScrollVertically()) target.y = clampTo(now.y + dy, lo.y, hi.y);
    if (target == now) return false;
    const Motion was = haltMotion();
    applyOffset(target);
    reportEnd(was);
    showIndicators();
    // showIndicators() has just cancelled any pending hide, including one that haltMotion() set
    // up, so the hide must be scheduled after it.
    hideIndicatorsSoon();
    return true;
}

void ScrollView::setScrollEnabled(bool enabled) {
    if (enabled == scrollEnabled_) return;
    scrollEnabled_ = enabled;
    // A cancelled drag has no release speed, so the content stays put unless it has to spring back
    // from an edge or onto a page.
    if (!enabled && dragging_) endDrag(base::now(), true);
    pan_->setEnabled(enabled);
}

// Switching the bar off removes it at once; switching it on takes effect the next time
// showIndicators() runs.
void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    showsHorizontalIndicator_ = shows;
    if (!shows && horizontalIndicator_) horizontalIndicator_->removeFromSuperview();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    showsVerticalIndicator_ = shows;
    if (!shows && verticalIndicator_) verticalIndicator_->removeFromSuperview();
}

// A slider or date picker needs the drag for itself, so a touch on one, or on a view inside one,
// makes the pan fail in panMoved().
bool ScrollView::touchesShouldCancelInContentView(const View* view) const {
    for (const View* v = view; v && v != this; v = v->superview()) {
        if (dynamic_cast<const Slider*>(v) || dynamic_cast<const DatePicker*>(v)) return false;
    }
    return true;
}

// ---- listeners

void ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    debug::expectKept(delegate_, *this, "scroll view delegate");
}

ScrollObservation ScrollView::observeContentOffset(Listener listener) {
    const uint64_t id = nextListenerId_++;
    // The callable sits behind a shared pointer, so the copy that callEach() loops over keeps it
    // alive even if the listener removes itself while running.
    offsetListeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return ScrollObservation(weak_from_this(), id);
}

ScrollObservation ScrollView::observeContentSize(Listener listener) {
    const uint64_t id = nextListenerId_++;
    sizeListeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return ScrollObservation(weak_from_this(), id);
}

// Both lists draw ids from one counter, so searching both removes the single entry with this id.
void ScrollView::removeListener(uint64_t id) {
    auto drop = [id](std::vector<Entry>& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [id](const Entry& e) { return e.id == id; }),
                   list.end());
    };
    drop(offsetListeners_);
    drop(sizeListeners_);
}

namespace {

template <class Entries, class Fn>
void callEach(const Entries& list, Fn&& stillThere) {
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a listener may add or remove listeners
    const auto snapshot = list;
    for (const auto& e : snapshot) stillThere(e);
}

}  // namespace

// Loops over a copy but looks each id up in the live list, so a listener removed by an earlier one
// is skipped, and one added meanwhile waits for the next change. The caller, applyOffset(), keeps
// the view alive during the loop.
void ScrollView::notifyOffset() {
    callEach(offsetListeners_, [this](const Entry& e) {
        const bool registered = std::any_of(offsetListeners_.begin(), offsetListeners_.end(),
                                            [&](const Entry& x) { return x.id == e.id; });
        if (registered && *e.listener) (*e.listener)(*this);
    });
}

void ScrollView::notifySize() {
    const auto keep = weak_from_this().lock();
    callEach(sizeListeners_, [this](const Entry& e) {
        const bool registered = std::any_of(sizeListeners_.begin(), sizeListeners_.end(),
                                            [&](const Entry& x) { return x.id == e.id; });
        if (registered && *e.listener) (*e.listener)(*this);
    });
}

// Every offset change in this file passes through here. The bounds move first, so whoever is told
// afterwards reads the new offset; the order is indicators, the class's own hook, listeners, then
// the delegate. An unchanged offset tells nobody. A callback may call back into this view, so
// callers must not assume the offset or motion they set is still in force.
void ScrollView::applyOffset(Point offset) {
    if (offset == contentOffset()) return;
    const auto keep = weak_from_this().lock();
    setBounds(Rect(offset, size()));
    if (areScrollIndicatorsShown()) updateIndicators();
    contentOffsetDidChange();
    notifyOffset();
    if (auto d = delegate_.lock()) d->scrollViewDidScroll(*this);
}

// ---- touches

void ScrollView::panBegan(detail::ScrollPan& pan, const Touch& touch) {
    // While a drag is under way another finger neither moves the anchor nor starts a drag of its
    // own.
    if (!scrollEnabled_ || dragging_) return;
    const auto keep = weak_from_this().lock();
    tracking_ = true;
    touchStart_ = lastFinger_ = touch.location;
    lock_ = Lock::None;
    if (motion_ != Motion::None) {
        // A finger on moving content catches it: the content stops, and the touch belongs to the
        // scroll view (a tap here does not reach the content).
        haltMotion();
        pan.begin();
        if (pan.state() == GestureState::Began) beginDrag(touch.location, touch.timestamp);
    }
}

void ScrollView::panMoved(detail::ScrollPan& pan, const Touch& touch) {
    const auto keep = weak_from_this().lock();
    lastFinger_ = touch.location;
    if (pan.state() == GestureState::Possible) {
        const double dx = touch.location.x - touchStart_.x;
        const double dy = touch.location.y - touchStart_.y;
        // Until the finger has gone 10 points in a straight line the touch stays undecided: a move
        // of (6, 7) is about 9.2 and waits, while (6, 8) is exactly 10 and goes on.
        if (std::hypot(dx, dy) < kStartDistance) return;
        if (!scrollEnabled_ || !touchesShouldCancelInContentView(touch.view)) {
            pan.fail();
            return;
        }
        const bool h = canScrollHorizontally(), v = canScrollVertically();
        const bool mostlyHorizontal = std::fabs(dx) > std::fabs(dy);
        // If both axes can scroll, any direction will do. Otherwise the main direction must be the
        // one that can: in a list that scrolls only vertically, a move of (12, 5) fails and (5,
        // 12) goes on. A perfect diagonal counts as vertical.
        if (!(h && v) && (mostlyHorizontal ? !h : !v)) {
            // It cannot move that way: leave the touch to the content or to an outer scroll view.
            pan.fail();
            return;
        }
        lock_ = Lock::None;
        if (directionalLock_) {
            // A move of (20, 8) locks to horizontal, since 8 is at most half of 20; (20, 15) meets
            // neither test and scrolls freely on both axes. The lock holds for the whole drag.
            if (std::fabs(dy) <= std::fabs(dx) * kLockRatio)
                lock_ = Lock::Horizontal;
            else if (std::fabs(dx) <= std::fabs(dy) * kLockRatio)
                lock_ = Lock::Vertical;
        }
        pan.begin();
        if (pan.state() != GestureState::Began) return;  // another gesture won the touch
        // The drag is anchored at the finger's present place and not at touchStart_, so the
        // content does not jump by the distance it took to decide.
        beginDrag(touch.location, touch.timestamp);
        return;
    }
    if (dragging_) {
        dragTo(touch.location, touch.timestamp);
        // dragTo() runs callbacks that may have ended the gesture, so the state is checked before
        // it is reported as changed.
        if (pan.state() == GestureState::Began || pan.state() == GestureState::Changed) pan.change();
    }
}

void ScrollView::panEnded(detail::ScrollPan& pan, const Touch& touch) {
    const auto keep = weak_from_this().lock();
    tracking_ = false;
    if (!dragging_) return;
    // This moves the content to the lift-off point and records it as the last sample, from which
    // endDrag() works out the release speed.
    dragTo(touch.location, touch.timestamp);
    pan.end();
    endDrag(touch.timestamp, false);
}

void ScrollView::panCancelled(const Touch& touch) {
    const auto keep = weak_from_this().lock();
    tracking_ = false;
    if (dragging_) endDrag(touch.timestamp, true);
}

// Closes a drag that is still open when the recogniser resets, so dragging_ and the shared
// tracking count are not left set.
void ScrollView::panReset() {
    tracking_ = false;
    if (dragging_) endDrag(base::now(), true);
    samples_.clear();
}

// Remembers the finger together with the raw offset that elastic() would turn into the present
// one. Inside the range the two offsets are equal; in a view 500 long, content shown 100 points
// past an edge stands for a pull of about 227. Anchoring at the shown offset instead would apply
// the rubber band twice and make caught content jump.
void ScrollView::anchorDrag(Point finger) {
    const Point offset = contentOffset();
    const Range rx = rangeX(), ry = rangeY();
    anchorFinger_ = finger;
    anchorUnconstrained_ = {
        scrollphysics::inverseElastic(offset.x, {rx.min, rx.max, rx.dimension, bounces_}),
        scrollphysics::inverseElastic(offset.y, {ry.min, ry.max, ry.dimension, bounces_})};
}

void ScrollView::beginDrag(Point finger, double time) {
    dragging_ = true;
    setDragTracking(true);
    // planAxis() counts pages from this offset, which limits a paged drag to one page either way.
    dragStartOffset_ = contentOffset();
    lastFinger_ = finger;
    anchorDrag(finger);
    samples_.clear();
    samples_.push_back({time, finger});
    showIndicators();
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDragging(*this);
}

// The offset is worked out from the anchor and the finger's total movement, not from the previous
// event, so rubber band steps do not pile up. With the anchor at offset 0 and a view 500 long, a
// finger 100 points further down asks for -100 and gets about -49.5.
void ScrollView::dragTo(Point finger, double time) {
    lastFinger_ = finger;
    samples_.push_back({time, finger});
    // Only the recent past makes the release speed.
    while (samples_.size() > 2 && samples_.front().time < time - 2 * kVelocityWindow)
        samples_.erase(samples_.begin());
    Point offset = contentOffset();
    const Range rx = rangeX(), ry = rangeY();
    // An axis that cannot scroll or is locked out keeps its current offset.
    if (canScrollHorizontally() && lock_ != Lock::Vertical) {
        offset.x = scrollphysics::elastic(anchorUnconstrained_.x - (finger.x - anchorFinger_.x),
                                          {rx.min, rx.max, rx.dimension, bounces_});
    }
    if (canScrollVertically() && lock_ != Lock::Horizontal) {
        offset.y = scrollphysics::elastic(anchorUnconstrained_.y - (finger.y - anchorFinger_.y),
                                          {ry.min, ry.max, ry.dimension, bounces_});
    }
    applyOffset(offset);
}

Point ScrollView::releaseVelocity(double time) const {
    if (samples_.size() < 2) return {};
    const Sample& last = samples_.back();
    if (time - last.time > kVelocityWindow) return {};  // the finger rested before it lifted
    const Sample* first = &last;
    // Goes back to the oldest sample within 0.1 seconds of the last, so the speed is an average
    // over the end of the movement and not the jitter between two events.
    for (auto it = samples_.rbegin(); it != samples_.rend(); ++it) {
        if (last.time - it->time > kVelocityWindow) break;
        first = &*it;
    }
    const double dt = last.time - first->time;
    // If no other sample falls within that time, as when the finger rested before lifting, first
    // and last are the same sample and the speed is zero instead of a division by zero.
    if (dt < 1e-6) return {};
    // The content moves against the finger.
    return {clampTo(-(last.finger.x - first->finger.x) / dt, -kMaxVelocity, kMaxVelocity),
            clampTo(-(last.finger.y - first->finger.y) / dt, -kMaxVelocity, kMaxVelocity)};
}

// Ends the drag in a fixed order: read the speed while the samples exist, clear the drag state,
// plan both axes, then tell the delegate, which has to know whether motion will follow. After each
// delegate call the state is checked again, because the delegate may have begun a drag or an
// animation that must not be overridden.
void ScrollView::endDrag(double time, bool cancelled) {
    const auto keep = weak_from_this().lock();
    Point velocity = cancelled ? Point() : releaseVelocity(time);
    const bool moveX = canScrollHorizontally() && lock_ != Lock::Vertical;
    const bool moveY = canScrollVertically() && lock_ != Lock::Horizontal;
    if (!moveX) velocity.x = 0;
    if (!moveY) velocity.y = 0;
    dragging_ = false;
    setDragTracking(false);
    samples_.clear();

    const Point offset = contentOffset();
    // An axis that did not take part is planned too, without speed, because it may still lie past
    // an edge and need to spring back.
    planAxis(motionX_, offset.x, velocity.x, rangeX(), size().width, dragStartOffset_.x, moveX);
    planAxis(motionY_, offset.y, velocity.y, rangeY(), size().height, dragStartOffset_.y, moveY);
    const bool willDecelerate =
        motionX_.mode != AxisMotion::Mode::Idle || motionY_.mode != AxisMotion::Mode::Idle;
    if (!willDecelerate) hideIndicatorsSoon();
    if (auto d = delegate_.lock()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate || dragging_ || motion_ != Motion::None) return;
    if (auto d = delegate_.lock()) d->scrollViewWillBeginDecelerating(*this);
    if (dragging_ || motion_ != Motion::None) return;
    startMotion(Motion::Decelerating);
}

// Chooses how one axis moves after release: a spring onto a page when paging, a spring to the edge
// when the content is past it, free deceleration when the speed is at least 20, otherwise no
// motion.
void ScrollView::planAxis(AxisMotion& axis, double position, double velocity, const Range& range,
                          double pageSize, double startPosition, bool enabled) const {
    axis = AxisMotion();
    if (pagingEnabled_ && enabled && pageSize > 0) {
        // One page on at most, from the page the drag started on; a flick moves on even when short.
        const double page = position / pageSize;
        const double startPage = std::round(startPosition / pageSize);
        double target = std::round(page);
        if (std::fabs(velocity) >= kPagingFlickVelocity)
            target = velocity > 0 ? std::floor(page + 1e-9) + 1 : std::ceil(page - 1e-9) - 1;
        target = clampTo(target, startPage - 1, startPage + 1);
        const double offset = clampTo(target * pageSize, range.min, range.max);
        if (std::fabs(offset - position) < 1e-9) return;
        const double x0 = position - offset;
        // Toward the page no faster than the spring would bring it (no overshoot); never away.
        double v = velocity;
        if (v * x0 > 0) v = 0;
        // A spring of this kind overshoots if it starts faster than omega times the distance. For
        // 240 points to go the limit is 16 * 240 = 3840 points per second, so a release at 5000
        // starts at 3840.
        if (std::fabs(v) > kPageOmega * std::fabs(x0)) v = -kPageOmega * x0;
        axis.mode = AxisMotion::Mode::Spring;
        axis.target = offset;
        axis.velocity = v;
        axis.omega = kPageOmega;
        return;
    }
    if (position < range.min - 1e-9 || position > range.max + 1e-9) {
        axis.mode = AxisMotion::Mode::Spring;
        axis.edge = position < range.min ? -1 : 1;
        axis.target = position < range.min ? range.min : range.max;
        // The release speed is kept, so content flicked outwards travels a little further before
        // it comes back.
        axis.velocity = velocity;
        axis.omega = kBounceOmega;
        return;
    }
    if (enabled && std::fabs(velocity) >= kMinFlickVelocity) {
        axis.mode = AxisMotion::Mode::Free;
        axis.velocity = velocity;
    }
}

// ---- motion

void ScrollView::startMotion(Motion motion) {
    motion_ = motion;
    lastStep_ = base::now();
    if (timer_) timer_->invalidate();
    // The timer goes before the scroll view does (destructor, haltMotion), so `this` stays valid.
    timer_ = base::Timer::scheduled(kFrameInterval, true, [this] { step(); });
    // Lets this motion go on while a drag in another scroll view has the run loop tracking.
    timer_->setKeepsFiringWhileTracking(true);
}

void ScrollView::step() {
    const auto keep = weak_from_this().lock();
    const double now = base::now();
    // After a stall of 0.2 seconds a deceleration advances by 0.05 and carries on from there,
    // without a leap; a clock that steps back gives 0. The animation below goes by its start time
    // instead, so it still ends on schedule.
    const double dt = clampTo(now - lastStep_, 0, kMaxStep);
    lastStep_ = now;
    if (motion_ == Motion::Animating) {
        const double t = (now - animateStart_) / kAnimationDuration;
        if (t >= 1) {
            // The motion is stopped before the last offset is applied, so a callback that starts a
            // new one is not undone here. Applying animateTo_ itself lands exactly on the target
            // whatever the last frame's time was.
            const Motion was = haltMotion();
            applyOffset(animateTo_);
            reportEnd(was);
            return;
        }
        const double k = applyCurve(Curve::EaseInOut, t);
        applyOffset({animateFrom_.x + (animateTo_.x - animateFrom_.x) * k,
                     animateFrom_.y + (animateTo_.y - animateFrom_.y) * k});
        return;
    }
    if (motion_ != Motion::Decelerating) return;
    Point p = contentOffset();
    // Both results are taken before they are tested, since joining the calls in one condition
    // could leave the second axis without its step.
    const bool movingX = stepAxis(motionX_, p.x, rangeX(), dt);
    const bool movingY = stepAxis(motionY_, p.y, rangeY(), dt);
    applyOffset(p);
    if (motion_ != Motion::Decelerating) return;  // a listener stopped it
    if (!movingX && !movingY) reportEnd(haltMotion());
}

// Advances one axis by dt seconds and returns whether it is still moving. Both formulas are exact
// solutions over time, so the path does not depend on the frame rate.
bool ScrollView::stepAxis(AxisMotion& axis, double& position, const Range& range, double dt) const {
    using Mode = AxisMotion::Mode;
    switch (axis.mode) {
        case Mode::Idle:
            return false;
        case Mode::Free: {
            const double lambda = scrollphysics::decelerationLambda();
            const double keepRatio = std::exp(-lambda * dt);
            // This is the distance covered while the speed decays, not speed times dt. The decay
            // constant is about 2 per second, so a release at 1000 points per second covers about
            // 494.5 points by the time it slows to 10.
            position += axis.velocity * (1 - keepRatio) / lambda;
            axis.velocity *= keepRatio;
            if (position < range.min || position > range.max) {
                // Without bouncing, the content stops dead at the edge and its remaining speed is
                // dropped.
                if (!bounces_) {
                    position = clampTo(position, range.min, range.max);
                    axis.mode = Mode::Idle;
                    return false;
                }
                // Run into the edge: the rubber band takes the speed and brings the content back.
                axis.mode = Mode::Spring;
                axis.edge = position < range.min ? -1 : 1;
                axis.omega = kBounceOmega;
                return true;
            }
            if (std::fabs(axis.velocity) < kStopVelocity) {
                // Coming to rest on a whole pixel keeps the content sharp; the clamp follows
                // because rounding may step just over the edge.
                position = clampTo(pixelRound(position), range.min, range.max);
                axis.mode = Mode::Idle;
                return false;
            }
            return true;
        }
        case Mode::Spring: {
            // A spring to an edge reads the edge again at each step, so content or insets that
            // change during the bounce move the landing place. This also sets the target for an
            // axis that has just run into the edge.
            if (axis.edge != 0) axis.target = axis.edge < 0 ? range.min : range.max;
            const double w = axis.omega;
            const double x0 = position - axis.target;
            // A critically damped spring, which returns as fast as it can without swinging.
            // Starting 50 points out at rest, with omega 13 and a frame of 1/60 second, it ends
            // the step about 48.98 points out, moving back at about 113 points per second.
            const double b = axis.velocity + w * x0;
            const double e = std::exp(-w * dt);
            const double x = (x0 + b * dt) * e;
            axis.velocity = (axis.velocity - w * b * dt) * e;
            position = axis.target + x;
            // Distance alone is not enough: content that has just run into the edge is close to
            // its target but still fast, and would stop there without a bounce.
            if (std::fabs(x) < kSettleDistance && std::fabs(axis.velocity) < kStopVelocity) {
                position = axis.target;
                axis.mode = Mode::Idle;
                return false;
            }
            return true;
        }
    }
    return false;
}

// Stops the timer and clears both axis plans, but tells nobody. It returns what was running, so
// the caller can pass that to reportEnd() once the offset is in place.
ScrollView::Motion ScrollView::haltMotion() {
    const Motion was = motion_;
    motion_ = Motion::None;
    motionX_ = AxisMotion();
    motionY_ = AxisMotion();
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (was != Motion::None && !dragging_) hideIndicatorsSoon();
    return was;
}

void ScrollView::reportEnd(Motion motion) {
    // Callers hand over the result of haltMotion() unchecked, so an idle view must produce no
    // report.
    if (motion == Motion::None) return;
    auto d = delegate_.lock();
    if (!d) return;
    if (motion == Motion::Decelerating)
        d->scrollViewDidEndDecelerating(*this);
    else
        d->scrollViewDidEndScrollingAnimation(*this);
}

// A view counts once however often this is called: ending a drag and then destroying the view
// takes one off the count, not two.
void ScrollView::setDragTracking(bool on) {
    if (on == dragTracking_) return;
    dragTracking_ = on;
    gDraggingScrollViews += on ? 1 : -1;
    if (gDraggingScrollViews < 0) gDraggingScrollViews = 0;
    base::RunLoop::main().setTracking(gDraggingScrollViews > 0);
}

// ---- indicators

bool ScrollView::areScrollIndicatorsShown() const {
    return (horizontalIndicator_ && horizontalIndicator_->superview() == this) ||
           (verticalIndicator_ && verticalIndicator_->superview() == this);
}

void ScrollView::showIndicators() {
    if (hideTimer_) {
        hideTimer_->invalidate();
        hideTimer_.reset();
    }
    const Size s = size();
    auto place = [this](std::shared_ptr<detail::ScrollIndicator>& bar, bool wanted) {
        if (!wanted) {
            if (bar) bar->removeFromSuperview();
            return;
        }
        if (!bar) bar = make<detail::ScrollIndicator>();
        if (bar->superview() != this) {
            // The flag keeps didAddSubview() from rearranging the bars while one of them is being
            // added.
            reordering_ = true;
            addSubview(bar);
            reordering_ = false;
        }
    };
    place(horizontalIndicator_, showsHorizontalIndicator_ && contentSize_.width > s.width);
    place(verticalIndicator_, showsVerticalIndicator_ && contentSize_.height > s.height);
    updateIndicators();
}

void ScrollView::hideIndicatorsSoon() {
    if (!areScrollIndicatorsShown()) return;
    if (hideTimer_) hideTimer_->invalidate();
    // The timer holds a weak reference, so a pending hide does not prolong the view's life and
    // does nothing once the view is gone.
    std::weak_ptr<View> weak = weak_from_this();
    hideTimer_ = base::Timer::scheduled(kIndicatorHideDelay, false, [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) return;
        self->hideTimer_.reset();
        // Scrolling has started again, so the bars stay; the end of that drag or motion schedules
        // another hide.
        if (self->dragging_ || self->motion_ != Motion::None) return;
        if (self->horizontalIndicator_) self->horizontalIndicator_->removeFromSuperview();
        if (self->verticalIndicator_) self->verticalIndicator_->removeFromSuperview();
    });
    hideTimer_->setKeepsFiringWhileTracking(true);
}

void ScrollView::updateIndicators() {
    const Size s = size();
    const Point o = contentOffset();
    // One bar along an axis: its length shows the visible share (shorter while pulled past an edge),
    // its place the offset within the range.
    auto bar = [](double visible, double content, double offset, double lo, double hi, double track,
                  double& start, double& length) {
        double share = content > 0 ? visible / content : 1;
        double over = 0;
        if (offset < lo) over = lo - offset;
        if (offset > hi) over = offset - hi;
        length = std::max(kIndicatorMinLength, track * std::min(1.0, share) - over);
        const double progress = hi > lo ? clampTo((offset - lo) / (hi - lo), 0, 1) : 0;
        start = (track - length) * progress;
    };
    const Point lo = minContentOffset(), hi = maxContentOffset();
    const bool both = areScrollIndicatorsShown() && horizontalIndicator_ && verticalIndicator_ &&
                      horizontalIndicator_->superview() == this && verticalIndicator_->superview() == this;
    // With both bars showing, each track is cut short by 5 points so that they do not cross in the
    // corner.
    const double corner = both ? kIndicatorThickness + kIndicatorMargin : 0;
    if (verticalIndicator_ && verticalIndicator_->superview() == this) {
        const double track =
            s.height - contentInset_.top - contentInset_.bottom - 2 * kIndicatorMargin - corner;
        double start = 0, length = 0;
        bar(s.height - contentInset_.top - contentInset_.bottom, contentSize_.height, o.y, lo.y, hi.y,
            std::max(track, kIndicatorMinLength), start, length);
        // The bars are children of the scrolling view, so the offset is added to hold them still
        // on screen. This is why applyOffset() has to place them again after each move.
        verticalIndicator_->setFrame(Rect(o.x + s.width - kIndicatorMargin - kIndicatorThickness,
                                          o.y + contentInset_.top + kIndicatorMargin + start,
                                          kIndicatorThickness, length));
    }
    if (horizontalIndicator_ && horizontalIndicator_->superview() == this) {
        const double track =
            s.width - contentInset_.left - contentInset_.right - 2 * kIndicatorMargin - corner;
        double start = 0, length = 0;
        bar(s.width - contentInset_.left - contentInset_.right, contentSize_.width, o.x, lo.x, hi.x,
            std::max(track, kIndicatorMinLength), start, length);
        horizontalIndicator_->setFrame(Rect(o.x + contentInset_.left + kIndicatorMargin + start,
                                            o.y + s.height - kIndicatorMargin - kIndicatorThickness, length,
                                            kIndicatorThickness));
    }
}

// New content would cover the bars, so they are brought back to the front. The flag stops
// bringSubviewToFront() from leading back into this work.
void ScrollView::didAddSubview(View* subview) {
    if (reordering_ || !areScrollIndicatorsShown()) return;
    if (subview == horizontalIndicator_.get() || subview == verticalIndicator_.get()) return;
    // The bars stay above the content.
    reordering_ = true;
    if (horizontalIndicator_ && horizontalIndicator_->superview() == this)
        bringSubviewToFront(horizontalIndicator_);
    if (verticalIndicator_ && verticalIndicator_->superview() == this)
        bringSubviewToFront(verticalIndicator_);
    reordering_ = false;
}

void ScrollView::sizeDidChange(Size oldSize) {
    View::sizeDidChange(oldSize);
    // The track and the visible share both depend on the view's size.
    if (areScrollIndicatorsShown()) updateIndicators();
}

}  // namespace ui
