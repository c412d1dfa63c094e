#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "base/Queue.h"

namespace base {

class Timer;

// A timer held as a value member of the object it works for: it stops when that object goes, so
// its callback may use `this` and nothing keeps the owner alive (a countdown, a carousel's roll, a
// recorder's tick). Starting it again replaces what ran before. Not copyable or movable: the
// callback is tied to its owner's address. Main thread.
//
//   class CodeScreen : public ui::ViewController {
//       base::OwnedTimer countdown_;
//       void codeSent() { countdown_.every(1, [this] { tick(); }); }
//   };
class OwnedTimer {
  public:
    OwnedTimer() = default;
    ~OwnedTimer();
    OwnedTimer(const OwnedTimer&) = delete;
    OwnedTimer& operator=(const OwnedTimer&) = delete;

    // Fires once, `seconds` from now.
    void once(double seconds, std::function<void()> callback);
    // Fires every `interval` seconds until stopped.
    void every(double interval, std::function<void()> callback);
    // Stops it (no effect when it does not run). May be called from its own callback.
    void stop();
    // Scheduled and not yet stopped (a one-shot that fired is no longer active).
    bool isActive() const;
    // Also fires while a list is being dragged (applies to the current and later starts).
    void setKeepsFiringWhileTracking(bool keeps);

  private:
    void start(double interval, bool repeats, std::function<void()> callback);
    std::shared_ptr<Timer> timer_;
    bool keepsFiringWhileTracking_ = false;
};

// A call on the main queue after a delay that can be called off: dropping the handle or cancel()
// calls it off. Movable; main thread.
//
//   pendingPage_ = base::DelayedCall(2, [this] { loadNextPage(); });
class [[nodiscard]] DelayedCall {
  public:
    DelayedCall() = default;
    DelayedCall(double seconds, Task task);
    DelayedCall(DelayedCall&& other) noexcept = default;
    DelayedCall& operator=(DelayedCall&& other) noexcept;
    DelayedCall(const DelayedCall&) = delete;
    DelayedCall& operator=(const DelayedCall&) = delete;
    ~DelayedCall();

    void cancel();
    // Still waiting to run.
    bool isPending() const;

  private:
    std::shared_ptr<Timer> timer_;
};

// A callable that runs `fn(owner, args...)` only while the owner still lives, and holds it weakly
// meanwhile: for results, control actions and alert answers that arrive after their screen may have
// gone.
//
//   button->addTarget(ControlEvent::TouchUpInside, base::whileAlive(self, [](Screen& s) { s.save(); }));
template <class T, class F>
auto whileAlive(const std::shared_ptr<T>& owner, F fn) {
    return [weak = std::weak_ptr<T>(owner), fn = std::move(fn)](auto&&... args) mutable {
        if (auto strong = weak.lock()) fn(*strong, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace base
