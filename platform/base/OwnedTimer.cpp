/*
 * Wraps shared Timer objects in two owning handles, one restartable and one movable, that
 * invalidate their timer when they are destroyed. Both once and every go through start, which
 * stops the old timer before it schedules the next, so a handle holds at most one timer at a time.
 */
#include "base/OwnedTimer.h"

#include "base/Timer.h"

namespace base {

OwnedTimer::~OwnedTimer() {
    stop();
}

void OwnedTimer::once(double seconds, std::function<void()> callback) {
    start(seconds, false, std::move(callback));
}

void OwnedTimer::every(double interval, std::function<void()> callback) {
    start(interval, true, std::move(callback));
}

void OwnedTimer::start(double interval, bool repeats, std::function<void()> callback) {
    stop();
    timer_ = Timer::scheduled(interval, repeats, std::move(callback));
    // The flag outlives the timers: each start makes a new Timer, which has to be told again.
    if (keepsFiringWhileTracking_) timer_->setKeepsFiringWhileTracking(true);
}

void OwnedTimer::stop() {
    // Swapped out first: the callback being stopped may start this timer again.
    if (auto timer = std::exchange(timer_, nullptr)) timer->invalidate();
}

bool OwnedTimer::isActive() const {
    return timer_ && timer_->isValid();
}

void OwnedTimer::setKeepsFiringWhileTracking(bool keeps) {
    keepsFiringWhileTracking_ = keeps;
    if (timer_) timer_->setKeepsFiringWhileTracking(keeps);
}

DelayedCall::DelayedCall(double seconds, Task task)
    : timer_(Timer::scheduled(seconds, false, std::function<void()>(std::move(task)))) {
    // Runs with the main queue's `after` rule: also while a list is being dragged.
    timer_->setKeepsFiringWhileTracking(true);
}

DelayedCall& DelayedCall::operator=(DelayedCall&& other) noexcept {
    if (this != &other) {
        // The call held so far must be called off explicitly: a scheduled timer can fire without
        // anyone holding its pointer, as the queues' `after` relies on.
        cancel();
        // Leaves `other` without a timer, so its destructor does not cancel the call that has just
        // moved here.
        timer_ = std::move(other.timer_);
    }
    return *this;
}

DelayedCall::~DelayedCall() {
    cancel();
}

void DelayedCall::cancel() {
    if (auto timer = std::exchange(timer_, nullptr)) timer->invalidate();
}

bool DelayedCall::isPending() const {
    return timer_ && timer_->isValid();
}

}  // namespace base
