#include "base/Timer.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace base {

namespace {

// Shortest period of a repeating timer, so that one cannot keep the loop busy for ever.
constexpr double kMinRepeatInterval = 0.0001;

}  // namespace

Timer::Timer(RunLoop& loop, double interval, bool repeats, Callback callback)
    : loop_(loop),
      interval_(interval),
      repeats_(repeats),
      callback_(std::make_shared<const Callback>(std::move(callback))) {}

Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback) {
    if (!(interval >= 0)) interval = 0;  // negative or NaN: fire on the next turn
    if (repeats) interval = std::max(interval, kMinRepeatInterval);
    RunLoop& loop = RunLoop::main();
    std::shared_ptr<Timer> timer(new Timer(loop, interval, repeats, std::move(callback)));
    const double fireDate = now() + interval;
    std::unique_lock lock(loop.mutex_);
    loop.scheduleLocked(timer, fireDate);
    loop.signal(lock);
    return timer;
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, std::function<void()> callback) {
    if (!callback) return scheduled(interval, repeats, Callback{});
    return scheduled(interval, repeats, Callback([callback = std::move(callback)](Timer&) { callback(); }));
}

void Timer::invalidate() {
    // Released after the lock: the callback's captures may touch timers when destroyed, and `keep`
    // may hold the last reference to this timer.
    std::shared_ptr<Timer> keep;
    std::shared_ptr<const Callback> callback;
    std::lock_guard lock(loop_.mutex_);
    if (!valid_) return;
    valid_ = false;
    callback = std::move(callback_);
    loop_.unscheduleLocked(*this, keep);
}

bool Timer::isValid() const {
    std::lock_guard lock(loop_.mutex_);
    return valid_;
}

double Timer::fireDate() const {
    std::lock_guard lock(loop_.mutex_);
    return fireDate_;
}

void Timer::setFireDate(double secondsSince1970) {
    if (std::isnan(secondsSince1970)) secondsSince1970 = distantFuture();
    std::shared_ptr<Timer> self;
    std::unique_lock lock(loop_.mutex_);
    if (!valid_) return;
    loop_.unscheduleLocked(*this, self);
    if (!self) return;
    loop_.scheduleLocked(self, secondsSince1970);
    loop_.signal(lock);
}

void Timer::setKeepsFiringWhileTracking(bool keeps) {
    std::unique_lock lock(loop_.mutex_);
    keepsFiringWhileTracking_ = keeps;
    loop_.signal(lock);
}

bool Timer::keepsFiringWhileTracking() const {
    std::lock_guard lock(loop_.mutex_);
    return keepsFiringWhileTracking_;
}

}  // namespace base
