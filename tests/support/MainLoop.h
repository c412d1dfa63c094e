#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/Clock.h"

namespace testsupport {

// The main run loop driven by the test on its own thread, under a fresh manual clock. Made: the
// calling thread becomes the main thread, what earlier cases left queued is dropped, tracking ends
// and a ManualClock is installed. Destroyed: waits for the global queue, drops what is still queued or
// scheduled, and puts the system clock back.
class MainLoop {
  public:
    MainLoop();
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    base::ManualClock& clock() { return *clock_; }
    double now() const { return clock_->now(); }

    // Runs main-queue tasks and due timers until nothing is due. Time does not move.
    void runUntilIdle();
    // Runs the main queue and timers and waits for the global queue, over and over, until neither
    // has anything left. Fails the test if that takes more than `maxRealSeconds`: a bound for work
    // that must end, generous enough for a busy machine (real work under the sanitizers, on two
    // processors shared with other test programs, has taken over 30 s).
    void settle(double maxRealSeconds = 120);
    // Moves the clock `seconds` forward, stopping at each fire date on the way to run what comes due,
    // so timers fire in order and each sees its own time. Fire dates within a microsecond past the end
    // count as reached (sums of fractional intervals round).
    void advance(double seconds);
    // Runs the main queue and timers, the clock standing still, until `done` holds, for work that
    // other threads hand over (pictures, a decoder, a download); whether it came within `realSeconds`.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 120);

  private:
    std::shared_ptr<base::ManualClock> clock_;
};

// A fixture for tests that need nothing more than the main loop.
class MainLoopTest : public ::testing::Test {
  protected:
    MainLoop loop;
};

}  // namespace testsupport
