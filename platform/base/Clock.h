#pragma once
#include <functional>
#include <memory>
#include <mutex>

namespace base {

// Source of time for the whole process: timers, `after` and `now()` follow it. The application uses
// the system clock; tests install a ManualClock and advance it.
class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since 1970.
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class SystemClock final : public Clock {
  public:
    double now() const override;
};

// A clock that only moves when told. Advancing it wakes the main run loop so due timers fire.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(double start = 1'700'000'000.0) : now_(start) {}
    double now() const override;
    bool isManual() const override { return true; }
    void advance(double seconds);
    void set(double secondsSince1970);

  private:
    mutable std::mutex mutex_;
    double now_;
};

// The process clock (the system clock until another is installed).
Clock& clock();
void setClock(std::shared_ptr<Clock> clock);
inline double now() {
    return clock().now();
}

}  // namespace base
