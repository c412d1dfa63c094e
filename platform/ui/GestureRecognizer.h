#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Responder.h"

namespace base {
class Timer;
}

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class GestureState {
    Possible,   // watching the touch
    Began,      // a continuous gesture started (actions run)
    Changed,    // ... and moved on (actions run)
    Ended,      // recognised: a discrete gesture happened, or a continuous one ended (actions run)
    Cancelled,  // a continuous gesture was cut off (actions run)
    Failed,     // not this gesture
};

// Optional questions a recogniser asks; every method has a default answer.
class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    // Whether the recogniser may leave Possible (begin or recognise).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // Whether the recogniser sees this touch at all.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    // Whether both may recognise the same touch.
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
        return false;
    }
};

// Turns the touches on a view (and its subviews) into a gesture and runs its actions. Added to a view
// with View::addGestureRecognizer. Of the recognisers watching one touch, the first to recognise wins
// and the others fail; when two would recognise on the same event the innermost (nearest to the view
// touched) wins. A recogniser that wins cancels the touch in the view it began on
// (cancelsTouchesInView). Controls take their own touches: recognisers above a control do not watch
// touches that begin on it, unless they say otherwise (yieldsToControls).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addAction(Action action);
    // An action on an object held weakly: `tap->addTarget(self, &Panel::togglePause);`.
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&)) {
        addAction([weak = std::weak_ptr<T>(target), method](GestureRecognizer& g) {
            if (auto t = weak.lock()) ((*t).*method)(g);
        });
    }
    template <class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)()) {
        addAction([weak = std::weak_ptr<T>(target), method](GestureRecognizer&) {
            if (auto t = weak.lock()) ((*t).*method)();
        });
    }
    void removeAllActions() { actions_.clear(); }

    GestureState state() const { return state_; }
    // The view the recogniser is attached to.
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

    // Where the touch is now (at the last event), in a view's coordinates (window coordinates for
    // nullptr).
    Point locationIn(const View* view) const;

    virtual bool yieldsToControls() const { return true; }
    virtual std::string className() const { return "GestureRecognizer"; }

  protected:
    // Subclasses follow the touch here and move the state with setState().
    virtual void touchBegan(const Touch&) {}
    virtual void touchMoved(const Touch&) {}
    virtual void touchEnded(const Touch&) {}
    virtual void touchCancelled(const Touch& touch);
    // Back to Possible after a touch sequence (subclasses drop their timers and counters here).
    virtual void reset() {}

    // Began, Changed, Ended and (after a start) Cancelled run the actions. A move out of Possible is
    // refused (the recogniser fails) when the delegate says no or another recogniser won.
    void setState(GestureState state);
    const Touch* touch() const { return touch_; }

  private:
    friend class View;
    friend class Window;
    void handle(const Touch& touch);
    void finishSequence();
    void runActions();

    std::vector<Action> actions_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    View* view_ = nullptr;
    Window* window_ = nullptr;      // while it watches a touch
    const Touch* touch_ = nullptr;  // the touch it watches
    Point lastLocation_;            // window coordinates
    GestureState state_ = GestureState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

// A tap: the finger goes down and up again without moving more than `allowableMovement` points.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    std::string className() const override { return "TapGestureRecognizer"; }

  protected:
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;

  private:
    int tapsRequired_ = 1;
    double allowableMovement_ = 10;
};

// A press held for `minimumPressDuration` seconds (on the process clock) without moving more than
// `allowableMovement` points: Began when the time is up with the finger still down, Changed as it
// then moves, Ended when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    std::string className() const override { return "LongPressGestureRecognizer"; }

  protected:
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void reset() override;

  private:
    void stopTimer();
    std::shared_ptr<base::Timer> timer_;
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
};

}  // namespace ui
