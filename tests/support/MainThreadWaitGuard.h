#pragma once
#include <string>
#include <vector>

#include "base/MainThreadWait.h"

namespace testsupport {

// While it lives, a blocking call started on the main thread while it works for the window (see
// base/MainThreadWait.h) outside an AllowMainThreadWait fails the test; the screen harnesses hold one,
// so every screen test catches a request that would freeze the window.
// `reports()` keeps everything reported.
class MainThreadWaitGuard {
  public:
    // `failTest`: false only records (for a test that expects a report).
    explicit MainThreadWaitGuard(bool failTest = true);
    ~MainThreadWaitGuard();
    MainThreadWaitGuard(const MainThreadWaitGuard&) = delete;
    MainThreadWaitGuard& operator=(const MainThreadWaitGuard&) = delete;

    const std::vector<std::string>& reports() const { return reports_; }

  private:
    std::vector<std::string> reports_;
    base::BlockingCallReporter previous_;
};

}  // namespace testsupport
