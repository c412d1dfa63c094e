#pragma once
#include <mutex>

namespace base {

// Lets a kind of failure be announced only when the previous one of its kind came at least
// `quietSeconds` before. Every failure moves the time on, whether it is announced or not, so
// failures that follow each other closely are announced once. Safe from any thread.
class FailureThrottle {
  public:
    explicit FailureThrottle(double quietSeconds = 10) : quietSeconds_(quietSeconds) {}

    // Notes a failure at `now` (seconds since 1970); true when it is to be announced.
    bool failed(double now);
    // Forgets the previous failure, as at launch.
    void reset();

  private:
    const double quietSeconds_;
    std::mutex mutex_;
    double last_ = 0;  // 0: none yet
};

}  // namespace base
