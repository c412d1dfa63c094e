#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace base {

class RunLoop;

// A one-shot or repeating timer on the main run loop, following the process clock. The run loop keeps
// a valid timer alive (and so whatever its callback holds); invalidate() lets both go. A repeating
// timer that missed several periods fires once, then next fires one interval from then. Callbacks run
// on the main thread and may invalidate or reschedule this timer or any other. Any thread.
class Timer {
  public:
    using Callback = std::function<void(Timer&)>;

    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback);
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, std::function<void()> callback);

    // Fire dates that pause a timer (far future) or make it fire at once (far past).
    static constexpr double distantFuture() { return 64092211200.0; }
    static constexpr double distantPast() { return -62135769600.0; }

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    // Stops the timer for good and releases its callback (not while it runs: after it returns).
    void invalidate();
    bool isValid() const;

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const;
    // Moves the next firing; no effect on an invalidated timer.
    void setFireDate(double secondsSince1970);

    // Whether the timer also fires while the run loop is tracking (default: no).
    void setKeepsFiringWhileTracking(bool keeps);
    bool keepsFiringWhileTracking() const;

  private:
    friend class RunLoop;
    Timer(RunLoop& loop, double interval, bool repeats, Callback callback);

    RunLoop& loop_;
    const double interval_;
    const bool repeats_;
    // Guarded by the run loop's mutex.
    std::shared_ptr<const Callback> callback_;
    double fireDate_ = 0;
    // A repeating timer's fire dates are anchor_ + n * interval_ (no drift from summing periods).
    double anchor_ = 0;
    uint64_t periods_ = 0;
    uint64_t seq_ = 0;
    bool valid_ = true;
    bool keepsFiringWhileTracking_ = false;
};

}  // namespace base
