/*
 * Runs one touch sequence through a state machine and calls the actions on the way. handle()
 * passes each touch phase to a subclass hook, and the hook reports its verdict through setState(),
 * which asks the delegate and the window before a gesture may start. Failed, Cancelled and Ended
 * are final until finishSequence() makes the recogniser ready for another touch. A tap is decided
 * when the finger lifts, a long press when its timer fires.
 */
#include "ui/GestureRecognizer.h"

#include <cmath>

#include "base/Timer.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    addAction(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addAction(Action action) {
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled && touch_) {
        // Leaving in the middle of a gesture cancels it.
        if (state_ == GestureState::Began || state_ == GestureState::Changed)
            setState(GestureState::Cancelled);
        else if (state_ == GestureState::Possible)
            state_ = GestureState::Failed;
    }
}

Point GestureRecognizer::locationIn(const View* v) const {
    return v ? v->convertPointFrom(lastLocation_, nullptr) : lastLocation_;
}

void GestureRecognizer::touchCancelled(const Touch&) {
    if (state_ == GestureState::Began || state_ == GestureState::Changed) {
        setState(GestureState::Cancelled);
    } else if (state_ == GestureState::Possible) {
        setState(GestureState::Failed);
    }
}

void GestureRecognizer::handle(const Touch& touch) {
    if (!enabled_) return;
    if (state_ == GestureState::Failed || state_ == GestureState::Cancelled || state_ == GestureState::Ended)
        return;
    // Stored before the hooks run, so an action that calls locationIn() gets the position of this
    // event.
    lastLocation_ = touch.location;
    const auto keep = weak_from_this().lock();  // an action may drop the recogniser
    switch (touch.phase) {
        case TouchPhase::Began:
            touchBegan(touch);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            touchMoved(touch);
            break;
        case TouchPhase::Ended:
            touchEnded(touch);
            break;
        case TouchPhase::Cancelled:
            touchCancelled(touch);
            break;
    }
}

void GestureRecognizer::setState(GestureState state) {
    // Changed may repeat, so each further move of a continuous gesture runs the actions again.
    if (state == state_ && state != GestureState::Changed) return;
    if (state_ == GestureState::Failed || state_ == GestureState::Cancelled) return;
    if (state_ == GestureState::Ended) return;
    // Only the step out of Possible needs permission. A long press asks at Began and not again
    // when it ends.
    const bool recognizing =
        state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (recognizing) {
        auto d = delegate_.lock();
        if ((d && !d->gestureRecognizerShouldBegin(*this)) ||
            (window_ && !window_->recognizerWillRecognize(*this))) {
            state_ = GestureState::Failed;
            return;
        }
    }
    // Taken before state_ is overwritten: a cancellation runs the actions only if the gesture had
    // started.
    const bool started = state_ != GestureState::Possible;
    state_ = state;
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
        (state == GestureState::Cancelled && started)) {
        runActions();
    }
}

void GestureRecognizer::runActions() {
    // Needed here as well as in handle(), because the long press timer gets here without passing
    // through it.
    const auto keep = weak_from_this().lock();
    // Iterates over a copy, since an action may add or remove actions and so invalidate the
    // iterators of actions_.
    const auto actions = actions_;
    for (const auto& action : actions) action(*this);
}

void GestureRecognizer::finishSequence() {
    reset();
    // Set directly, because setState() refuses to leave a final state.
    state_ = GestureState::Possible;
    window_ = nullptr;
    touch_ = nullptr;
}

// ---- tap

void TapGestureRecognizer::touchMoved(const Touch& touch) {
    // Measures the straight line from the start, not the path travelled. With the default limit of
    // 10, an offset of (6, 8) is exactly 10 and still passes.
    if (distance(touch.location, touch.startLocation) > allowableMovement_) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchEnded(const Touch& touch) {
    // The distance is checked again because the finger may lift at a place no move reported. With
    // two taps required, the first lift has a tapCount of 1 and fails; the second tap must come as
    // a new sequence.
    if (distance(touch.location, touch.startLocation) > allowableMovement_ ||
        touch.tapCount < tapsRequired_) {
        setState(GestureState::Failed);
        return;
    }
    setState(GestureState::Ended);
}

// ---- long press

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void LongPressGestureRecognizer::touchBegan(const Touch&) {
    stopTimer();
    // The timer is invalidated before the recogniser goes, so `this` stays valid in it.
    timer_ = base::Timer::scheduled(minimumPressDuration_, false, [this] {
        timer_.reset();
        // The state is checked because setEnabled(false) can fail the recogniser while the timer
        // is still running.
        if (state() == GestureState::Possible && this->touch()) setState(GestureState::Began);
    });
    timer_->setKeepsFiringWhileTracking(true);
}

void LongPressGestureRecognizer::touchMoved(const Touch& touch) {
    // The movement limit holds only while waiting. Once the press has begun, the finger may go any
    // distance and each move reports Changed.
    if (state() == GestureState::Possible) {
        if (distance(touch.location, touch.startLocation) > allowableMovement_) {
            stopTimer();
            setState(GestureState::Failed);
        }
        return;
    }
    setState(GestureState::Changed);
}

void LongPressGestureRecognizer::touchEnded(const Touch&) {
    stopTimer();
    // Still Possible means the finger lifted before the time was up, or the press never began.
    setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
}

void LongPressGestureRecognizer::reset() {
    stopTimer();
}

}  // namespace ui
