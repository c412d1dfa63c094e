/*
 * Runs the main run loop, the global queue and a manual clock under the control of a test. The run
 * loop and the installed clock are shared by the whole process, so both the constructor and the
 * destructor reset them. settle and runUntil are bounded by real time while the manual clock
 * stands still; advance is what moves that clock.
 */
#include "MainLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "base/Queue.h"
#include "base/RunLoop.h"

namespace testsupport {

namespace {

constexpr double kGlobalQueueWaitAtEnd = 120;  // seconds of real time, as settle()
constexpr double kGlobalQueueSlice = 0.005;    // settle() looks at the main queue this often
constexpr double kFireDateTolerance = 1e-6;
constexpr std::chrono::milliseconds kHandOverPoll{1};  // runUntil() looks again this often

void resetRunLoop(base::RunLoop& loop) {
    loop.discardPending();
    loop.setTracking(false);
    loop.setHost(nullptr);
}

}  // namespace

MainLoop::MainLoop() : clock_(std::make_shared<base::ManualClock>()) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.adoptCurrentThread();
    // Waiting comes before the reset, because work still running on the global queue could post to
    // the main queue after it had been emptied.
    base::waitForGlobalQueue(kGlobalQueueWaitAtEnd);
    resetRunLoop(loop);
    base::setClock(clock_);
}

MainLoop::~MainLoop() {
    if (!base::waitForGlobalQueue(kGlobalQueueWaitAtEnd)) {
        ADD_FAILURE() << "the global queue was still busy when the test ended";
    }
    resetRunLoop(base::RunLoop::main());
    base::setClock(nullptr);
}

void MainLoop::runUntilIdle() {
    if (!base::RunLoop::main().runUntilIdle()) {
        ADD_FAILURE() << "the main run loop still had work due after many turns (a task reposting itself?)";
    }
}

void MainLoop::settle(double maxRealSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxRealSeconds);
    for (;;) {
        runUntilIdle();
        const bool globalIdle = base::waitForGlobalQueue(kGlobalQueueSlice);
        // A global task may have posted to the main queue after runUntilIdle returned, so both
        // queues must be found idle in the same pass.
        if (globalIdle && !base::RunLoop::main().hasDueWork()) return;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "settle(): work still pending after " << maxRealSeconds << " s";
            return;
        }
    }
}

bool MainLoop::runUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    for (;;) {
        runUntilIdle();
        // The condition is tested before the deadline, so it is looked at least once even when
        // realSeconds is 0.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        // What is awaited comes from another thread, which posts to the main queue or changes state
        // the condition reads: look again shortly.
        std::this_thread::sleep_for(kHandOverPoll);
    }
}

void MainLoop::advance(double seconds) {
    const double end = clock_->now() + seconds;
    runUntilIdle();
    while (const auto next = base::RunLoop::main().nextFireDate()) {
        // From 0, advance(1) with timers at 0.4 and 1.0000005 stops at both, as the second lies
        // within the tolerance. A fire date that is not later than now ends the loop, since
        // setting the clock to it would make no progress.
        if (*next > end + kFireDateTolerance || *next <= clock_->now()) break;
        clock_->set(*next);
        runUntilIdle();
    }
    // The last timer may have left the clock a little past the end; it is not set back.
    if (end > clock_->now()) clock_->set(end);
    runUntilIdle();
}

}  // namespace testsupport
