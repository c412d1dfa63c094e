#include "base/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "base/Clock.h"
#include "base/MainThreadWait.h"
#include "base/Timer.h"

namespace base {

namespace {

std::atomic<RunLoop*> g_main{nullptr};

// The main thread: the thread the process starts on, fixed while static objects are made, before
// main() and before any worker thread exists. fixMainThread() may name it again explicitly.
std::thread::id g_mainThread;  // constant-initialised; written only by fixMainThread
std::mutex g_mainThreadMutex;
const bool g_mainThreadFixed = [] {
    fixMainThread();
    return true;
}();

// Longest single sleep on the system clock; the loop then looks at its timers again. Keeps far fire
// dates (a paused timer) out of the condition variable's arithmetic.
constexpr double kMaxSleepSeconds = 3600;

}  // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads may still post while the process exits.
    static RunLoop* const loop = [] {
        auto* made = new RunLoop();
        g_main.store(made, std::memory_order_release);
        return made;
    }();
    return *loop;
}

void RunLoop::wakeMain() {
    if (RunLoop* loop = g_main.load(std::memory_order_acquire)) loop->wake();
}

void fixMainThread() {
    std::lock_guard lock(g_mainThreadMutex);
    g_mainThread = std::this_thread::get_id();
    if (RunLoop* loop = g_main.load(std::memory_order_acquire)) loop->adoptCurrentThread();
}

bool isMainThread() {
    return RunLoop::main().isCurrentThread();
}

RunLoop::RunLoop() : thread_(mainThreadId()) {}

std::thread::id RunLoop::mainThreadId() {
    std::lock_guard lock(g_mainThreadMutex);
    return g_mainThread;
}

void RunLoop::adoptCurrentThread() {
    thread_.store(std::this_thread::get_id());
}

bool RunLoop::isCurrentThread() const {
    return thread_.load() == std::this_thread::get_id();
}

// ---- running

void RunLoop::run() {
    for (;;) {
        waitForWork();
        {
            std::lock_guard lock(mutex_);
            if (quit_) {
                quit_ = false;
                return;
            }
        }
        turn();
    }
}

void RunLoop::quit() {
    std::unique_lock lock(mutex_);
    quit_ = true;
    signal(lock);
}

void RunLoop::runOnce(bool wait) {
    if (wait) waitForWork();
    turn();
}

bool RunLoop::runUntilIdle(int maxTurns) {
    for (int i = 0; i < maxTurns; ++i) {
        if (!hasDueWork()) return true;
        turn();
    }
    return !hasDueWork();
}

bool RunLoop::hasDueWork() const {
    const double now = clock().now();
    std::lock_guard lock(mutex_);
    return hasDueWorkLocked(now);
}

std::optional<double> RunLoop::nextFireDate() const {
    std::lock_guard lock(mutex_);
    return nextFireDateLocked();
}

bool RunLoop::hasDueWorkLocked(double now) const {
    if (!tasks_.empty() || (host_ && needsFrame_)) return true;
    const auto next = nextFireDateLocked();
    return next && *next <= now;
}

std::optional<double> RunLoop::nextFireDateLocked() const {
    for (const auto& [key, timer] : timers_) {
        if (!tracking_ || timer->keepsFiringWhileTracking_) return key.first;
    }
    return std::nullopt;
}

void RunLoop::waitForWork() {
    const Clock& clk = clock();
    std::unique_lock lock(mutex_);
    // Anything signalled since the last turn began (a post, a wake, a timer change) means another turn.
    if (quit_ || generation_ != seenGeneration_) return;
    const double now = clk.now();
    if (hasDueWorkLocked(now)) return;

    double seconds = -1;  // until woken
    if (const auto next = nextFireDateLocked(); next && !clk.isManual()) {
        seconds = std::clamp(*next - now, 0.0, kMaxSleepSeconds);
    }
    const auto woken = [this] { return generation_ != seenGeneration_; };
    sleeping_ = true;
    if (host_) {
        // The host is only replaced on this thread, so it stays installed while we wait.
        RunLoopHost* host = host_;
        lock.unlock();
        host->waitForEvents(seconds);
        lock.lock();
    } else if (seconds < 0) {
        cv_.wait(lock, woken);
    } else {
        cv_.wait_for(lock, std::chrono::duration<double>(seconds), woken);
    }
    sleeping_ = false;
}

void RunLoop::turn() {
    const MainThreadTurn serving;
    size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        seenGeneration_ = generation_;
        count = tasks_.size();
    }
    turns_.fetch_add(1, std::memory_order_relaxed);

    // Only the tasks queued before the turn: a task that posts again runs next turn, after timers,
    // events and the frame had theirs.
    for (; count > 0; --count) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) break;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }

    runTimers();

    RunLoopHost* host = this->host();
    if (host) host->pollEvents();

    bool draw = false;
    {
        std::lock_guard lock(mutex_);
        host = host_;
        draw = host && needsFrame_;
        if (draw) needsFrame_ = false;
    }
    if (draw) host->drawFrame();
}

void RunLoop::runTimers() {
    const double now = clock().now();
    std::vector<std::shared_ptr<Timer>> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, timer] : timers_) {
            if (key.first > now) break;
            if (!tracking_ || timer->keepsFiringWhileTracking_) due.push_back(timer);
        }
    }
    // Each timer due at the start fires at most once; a callback may have invalidated or moved the
    // ones after it, which fire() checks.
    for (const auto& timer : due) fire(timer, now);
}

void RunLoop::fire(const std::shared_ptr<Timer>& timer, double now) {
    std::shared_ptr<const Timer::Callback> callback;
    std::shared_ptr<Timer> keep;
    {
        std::lock_guard lock(mutex_);
        if (!timer->valid_ || timer->fireDate_ > now) return;
        if (tracking_ && !timer->keepsFiringWhileTracking_) return;
        if (timer->repeats_) {
            callback = timer->callback_;
            double next = timer->anchor_ + double(++timer->periods_) * timer->interval_;
            if (next <= now) {  // missed periods: fire once, go on from now
                timer->anchor_ = now;
                timer->periods_ = 1;
                next = now + timer->interval_;
            }
            unscheduleLocked(*timer, keep);
            scheduleLocked(timer, next, false);
        } else {
            callback = std::move(timer->callback_);
            timer->valid_ = false;
            unscheduleLocked(*timer, keep);
        }
    }
    if (callback && *callback) (*callback)(*timer);
}

// ---- posting and waking

void RunLoop::post(Task task) {
    if (!task) return;
    std::unique_lock lock(mutex_);
    tasks_.push_back(std::move(task));
    signal(lock);
}

void RunLoop::wake() {
    std::unique_lock lock(mutex_);
    signal(lock);
}

void RunLoop::signal(std::unique_lock<std::mutex>& lock) {
    ++generation_;
    const bool viaHost = sleeping_ && host_;
    if (sleeping_ && !host_) cv_.notify_one();
    lock.unlock();
    // The host is woken outside the loop's lock, so that it may hold its own lock while calling the
    // loop; hostMutex_ keeps it installed meanwhile.
    if (viaHost) {
        std::lock_guard hostLock(hostMutex_);
        if (host_) host_->wake();
    }
}

// ---- host, frames, tracking

void RunLoop::setHost(RunLoopHost* host) {
    std::lock_guard hostLock(hostMutex_);
    std::lock_guard lock(mutex_);
    host_ = host;
    ++generation_;
}

RunLoopHost* RunLoop::host() const {
    std::lock_guard lock(mutex_);
    return host_;
}

void RunLoop::setNeedsFrame() {
    std::unique_lock lock(mutex_);
    needsFrame_ = true;
    signal(lock);
}

bool RunLoop::needsFrame() const {
    std::lock_guard lock(mutex_);
    return needsFrame_;
}

void RunLoop::setTracking(bool tracking) {
    std::unique_lock lock(mutex_);
    tracking_ = tracking;
    signal(lock);
}

bool RunLoop::isTracking() const {
    std::lock_guard lock(mutex_);
    return tracking_;
}

void RunLoop::discardPending() {
    // Declared before the lock: the tasks and callbacks are destroyed after it is released, since
    // their captures may post or touch timers.
    std::deque<Task> tasks;
    std::map<TimerKey, std::shared_ptr<Timer>> timers;
    std::vector<std::shared_ptr<const Timer::Callback>> callbacks;
    std::unique_lock lock(mutex_);
    tasks.swap(tasks_);
    timers.swap(timers_);
    for (auto& [key, timer] : timers) {
        timer->valid_ = false;
        callbacks.push_back(std::move(timer->callback_));
    }
    quit_ = false;
    needsFrame_ = false;
    signal(lock);
}

// ---- timer bookkeeping

void RunLoop::scheduleLocked(const std::shared_ptr<Timer>& timer, double fireDate, bool anchor) {
    if (anchor) {
        timer->anchor_ = fireDate;
        timer->periods_ = 0;
    }
    timer->fireDate_ = fireDate;
    timer->seq_ = nextSeq_++;
    timers_.emplace(TimerKey{fireDate, timer->seq_}, timer);
}

void RunLoop::unscheduleLocked(Timer& timer, std::shared_ptr<Timer>& keep) {
    const auto it = timers_.find(TimerKey{timer.fireDate_, timer.seq_});
    if (it == timers_.end()) return;
    keep = std::move(it->second);
    timers_.erase(it);
}

}  // namespace base
