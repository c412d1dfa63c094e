#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

class ScrollView;
namespace detail {
class ScrollPan;
class ScrollIndicator;
}  // namespace detail

// What a scroll view tells about its motion. Every method does nothing by default.
class ScrollViewDelegate {
  public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed, for whatever reason (a drag, a deceleration, an animation, code).
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The finger lifted; willDecelerate when the content goes on moving (a flick, a bounce back from
    // past an edge, the way to a page).
    virtual void scrollViewDidEndDragging(ScrollView&, bool) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    // The motion that followed a drag came to rest (only after didEndDragging said willDecelerate).
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // An animated setContentOffset or scrollRectToVisible arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

// Keeps a scroll view listener registered; dropping or resetting it unregisters it. Move-only.
class [[nodiscard]] ScrollObservation {
  public:
    ScrollObservation() = default;
    ScrollObservation(ScrollObservation&& other) noexcept;
    ScrollObservation& operator=(ScrollObservation&& other) noexcept;
    ScrollObservation(const ScrollObservation&) = delete;
    ScrollObservation& operator=(const ScrollObservation&) = delete;
    ~ScrollObservation();
    void reset();
    bool active() const { return id_ != 0 && !view_.expired(); }

  private:
    friend class ScrollView;
    ScrollObservation(std::weak_ptr<View> view, uint64_t id) : view_(std::move(view)), id_(id) {}
    std::weak_ptr<View> view_;
    uint64_t id_ = 0;
};

// A view whose content is larger than itself: the content offset (the bounds' origin) says which part
// shows. A finger drags the content once it has moved about 10 points (touches in the content are then
// cancelled, so a button in a list does not fire), and a flick lets it run on and slow down as on the
// phone (the speed falls by 0.2 % a millisecond), on a 60 Hz timer that runs only while something
// moves. Past the edges the content follows the finger on a rubber band and springs back (bounces), or
// stops at the edge (no bounces). With paging it comes to rest on whole pages of the view's size. While
// a drag is under way the main run loop is tracking, so timers not flagged to keep firing wait.
//
// The content inset adds scrollable room around the content: offsets run from (-left, -top) to
// (content width + right - width, content height + bottom - height). Setting the inset at rest brings an
// offset that fell outside that range back into it (animated inside View::animate).
//
// Listeners of the offset and of the content size hear every change, before the delegate.
class ScrollView : public View {
  public:
    using Listener = std::function<void(ScrollView&)>;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    // ---- content
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Any offset, also outside the scrollable range; animated: eased over 0.3 s, then the delegate's
    // didEndScrollingAnimation. A drag under way goes on from the new offset.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The ends of the scrollable range.
    Point minContentOffset() const;
    Point maxContentOffset() const;
    // Scrolls as little as it takes to show the rectangle (in content coordinates) in the part of the
    // view inside the insets, within the scrollable range; a rectangle too large shows its top-left.
    void scrollRectToVisible(const Rect& rect, bool animated);
    // The mouse wheel: moves the content by (dx, dy) within the scrollable range, at once, on the
    // axes it can scroll. Returns whether it moved.
    bool scrollBy(double dx, double dy);

    // ---- behaviour
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Drag (and bounce) along an axis even when the content fits.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    // A drag that starts mostly along one axis stays on it.
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool enabled) { directionalLock_ = enabled; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows);
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows);

    // ---- state
    // A finger is down on the scroll view (or its content).
    bool isTracking() const { return tracking_; }
    // The finger moves the content.
    bool isDragging() const { return dragging_; }
    // The content moves on after a drag.
    bool isDecelerating() const { return motion_ == Motion::Decelerating; }
    // An animated setContentOffset / scrollRectToVisible runs.
    bool isScrollAnimating() const { return motion_ == Motion::Animating; }
    // Whether the thin position bars show now.
    bool areScrollIndicatorsShown() const;

    // ---- listeners
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate);
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }
    // Called after every change of the content offset / content size.
    ScrollObservation observeContentOffset(Listener listener);
    ScrollObservation observeContentSize(Listener listener);

    // Whether a drag that begins on `view` (the view the touch began on) may take the touch from it.
    // Sliders and date pickers keep their touches; everything else gives them up.
    virtual bool touchesShouldCancelInContentView(const View* view) const;

    // ---- refresh views: one header and one footer per scroll view. Setting one removes the view held
    // before from the scroll view and adds the new one as a subview (nullptr: none).
    const ViewPtr& header() const { return header_; }
    void setHeader(ViewPtr view);
    const ViewPtr& footer() const { return footer_; }
    void setFooter(ViewPtr view);

  protected:
    // The content offset changed: subclasses bring their content up to date here (before the
    // listeners and the delegate hear of it).
    virtual void contentOffsetDidChange() {}
    void didAddSubview(View* subview) override;
    void sizeDidChange(Size oldSize) override;

  private:
    friend class detail::ScrollPan;
    friend class ScrollObservation;
    enum class Motion { None, Decelerating, Animating };
    enum class Lock { None, Horizontal, Vertical };
    struct AxisMotion {
        enum class Mode { Idle, Free, Spring } mode = Mode::Idle;
        double velocity = 0;
        double target = 0;
        double omega = 0;  // the spring's stiffness (critically damped)
        int edge = 0;      // -1 / +1: the spring follows the low / high edge when the range changes
    };
    struct Sample {
        double time;
        Point finger;
    };
    struct Entry {
        uint64_t id;
        std::shared_ptr<Listener> listener;
    };

    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    struct Range {
        double min, max, dimension;
    };
    Range rangeX() const;
    Range rangeY() const;
    void applyOffset(Point offset);
    void notifyOffset();
    void notifySize();
    void removeListener(uint64_t id);

    // Touches, from the pan recogniser.
    void panBegan(detail::ScrollPan& pan, const Touch& touch);
    void panMoved(detail::ScrollPan& pan, const Touch& touch);
    void panEnded(detail::ScrollPan& pan, const Touch& touch);
    void panCancelled(const Touch& touch);
    void panReset();
    void beginDrag(Point finger, double time);
    void dragTo(Point finger, double time);
    void endDrag(double time, bool cancelled);
    void anchorDrag(Point finger);
    Point releaseVelocity(double time) const;

    // Motion after a drag and animated scrolling.
    void planAxis(AxisMotion& axis, double position, double velocity, const Range& range, double pageSize,
                  double startPosition, bool enabled) const;
    void startMotion(Motion motion);
    void step();
    bool stepAxis(AxisMotion& axis, double& position, const Range& range, double dt) const;
    // Ends the motion now and returns what it was (no delegate message).
    Motion haltMotion();
    // Tells the delegate that a motion ended.
    void reportEnd(Motion motion);
    void setDragTracking(bool on);

    // Indicators.
    void showIndicators();
    void hideIndicatorsSoon();
    void updateIndicators();

    Size contentSize_;
    EdgeInsets contentInset_;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::vector<Entry> offsetListeners_;
    std::vector<Entry> sizeListeners_;
    uint64_t nextListenerId_ = 1;
    std::shared_ptr<detail::ScrollPan> pan_;

    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;

    bool tracking_ = false;
    bool dragging_ = false;
    bool dragTracking_ = false;  // counted in the run loop's tracking
    Lock lock_ = Lock::None;
    Point touchStart_;
    Point lastFinger_;
    Point anchorFinger_;
    Point anchorUnconstrained_;
    Point dragStartOffset_;
    std::vector<Sample> samples_;

    Motion motion_ = Motion::None;
    AxisMotion motionX_, motionY_;
    Point animateFrom_, animateTo_;
    double animateStart_ = 0;
    double lastStep_ = 0;
    std::shared_ptr<base::Timer> timer_;

    std::shared_ptr<detail::ScrollIndicator> horizontalIndicator_, verticalIndicator_;
    std::shared_ptr<base::Timer> hideTimer_;
    bool reordering_ = false;
    ViewPtr header_, footer_;
};

}  // namespace ui
