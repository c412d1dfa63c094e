#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/Queue.h"

namespace base {

class Timer;

// What a window (or the headless host) plugs into the run loop. All calls but wake() come from the
// main thread.
class RunLoopHost {
  public:
    virtual ~RunLoopHost() = default;
    // Blocks until an event arrives, wake() is called or maxSeconds pass (maxSeconds < 0: no limit).
    // A wake() that came before the wait began must end it at once.
    virtual void waitForEvents(double maxSeconds) = 0;
    // Ends the current or the next waitForEvents. Any thread; called outside the run loop's lock.
    virtual void wake() = 0;
    // Handles the events that are waiting, without blocking.
    virtual void pollEvents() = 0;
    // Draws one frame.
    virtual void drawFrame() = 0;
};

// The main thread's loop. Each turn runs, in order: the main-queue tasks posted before the turn began
// (FIFO), the timers that are due, the host's waiting events, then one frame when something asked for
// one. Between turns it sleeps until a timer is due or it is woken (a post from any thread, a timer
// change, the manual clock moving, a host event). With a manual clock time only moves when a test
// moves it, so the loop sleeps until then.
class RunLoop {
  public:
    // The main run loop, made on first use by any thread; it belongs to the main thread (see
    // fixMainThread), not to the thread that first asks for it.
    static RunLoop& main();
    // Wakes the main run loop if it exists.
    static void wakeMain();

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Makes the calling thread the main thread (tests that run the loop on a thread of their own).
    void adoptCurrentThread();
    bool isCurrentThread() const;

    // Runs turns until quit() is called, sleeping between them while nothing is due.
    void run();
    // Makes run() return after the current turn. Any thread.
    void quit();
    // Runs one turn; when `wait` is set and nothing is due, first sleeps until something is.
    void runOnce(bool wait = false);
    // Runs turns while something is due (tasks, due timers, a frame to draw with a host installed);
    // never sleeps. Returns false if work was still due after maxTurns turns.
    bool runUntilIdle(int maxTurns = 100000);
    // Whether a turn run now would have something to do.
    bool hasDueWork() const;
    // The fire date of the earliest timer that may fire now (tracking considered), if any.
    std::optional<double> nextFireDate() const;

    // Adds a task to the main queue. Any thread.
    void post(Task task);
    // Ends the current or the next sleep. Any thread.
    void wake();

    // Main thread (or before the loop runs). The host stays installed until replaced or set to
    // nullptr, and must outlive its installation.
    void setHost(RunLoopHost* host);
    RunLoopHost* host() const;

    // Asks for one frame at the end of the current (or the next) turn. Any thread.
    void setNeedsFrame();
    bool needsFrame() const;

    // While tracking (a scroll view being dragged) only timers that keep firing while tracking fire;
    // the others are held until tracking ends.
    void setTracking(bool tracking);
    bool isTracking() const;

    // Turns run so far.
    uint64_t turns() const { return turns_.load(std::memory_order_relaxed); }

    // Drops every queued task and invalidates every timer (tests, between cases).
    void discardPending();

  private:
    friend class Timer;
    static std::thread::id mainThreadId();
    using TimerKey = std::pair<double, uint64_t>;  // fire date, then scheduling order

    RunLoop();
    void turn();
    void runTimers();
    void waitForWork();
    bool hasDueWorkLocked(double now) const;
    std::optional<double> nextFireDateLocked() const;
    // Counts a change and wakes the loop if it sleeps; releases `lock`.
    void signal(std::unique_lock<std::mutex>& lock);

    // Timer bookkeeping, under mutex_.
    // anchor: the fire date starts a new series of periods (a new timer, a fire date set).
    void scheduleLocked(const std::shared_ptr<Timer>& timer, double fireDate, bool anchor = true);
    void unscheduleLocked(Timer& timer, std::shared_ptr<Timer>& keep);
    void fire(const std::shared_ptr<Timer>& timer, double now);

    mutable std::mutex mutex_;
    std::mutex hostMutex_;  // held while waking the host; host_ changes under both mutexes
    std::condition_variable cv_;
    std::deque<Task> tasks_;
    std::map<TimerKey, std::shared_ptr<Timer>> timers_;
    uint64_t nextSeq_ = 0;
    uint64_t generation_ = 0;      // grows on every change a sleeping loop must see
    uint64_t seenGeneration_ = 0;  // generation_ when the last turn began
    bool sleeping_ = false;
    bool quit_ = false;
    bool needsFrame_ = false;
    bool tracking_ = false;
    RunLoopHost* host_ = nullptr;
    std::atomic<std::thread::id> thread_;
    std::atomic<uint64_t> turns_{0};
};

}  // namespace base
