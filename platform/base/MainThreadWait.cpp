/*
 * In builds without NDEBUG, reports blocking calls made on the main thread while a MainThreadTurn
 * is open and no AllowMainThreadWait is in force. Both conditions are per-thread state kept by
 * those scopes; the reporter is shared by the process, behind a mutex.
 */
#include "base/MainThreadWait.h"

#include <cstdio>
#include <mutex>

#include "base/Queue.h"

namespace base {

namespace {

// The reason of the innermost allowance of this thread, nullptr outside any.
thread_local const char* tAllowed = nullptr;
// How many MainThreadTurn scopes are open on this thread.
thread_local int tTurns = 0;

std::mutex& reporterMutex() {
    static std::mutex m;
    return m;
}

BlockingCallReporter& reporter() {
    static BlockingCallReporter* const r = new BlockingCallReporter();
    return *r;
}

}  // namespace

void noteBlockingCall(const std::string& what) {
#ifndef NDEBUG
    if (tAllowed || tTurns == 0 || !isMainThread()) return;
    const std::string message =
        "blocking call on the main thread (the window freezes while it waits): " + what;
    // Copied under the lock but called after its release, so a reporter may itself call
    // setBlockingCallReporter without deadlock.
    BlockingCallReporter hear;
    {
        std::lock_guard lock(reporterMutex());
        hear = reporter();
    }
    if (hear) {
        hear(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::fflush(stderr);
    }
#else
    (void)what;
#endif
}

MainThreadTurn::MainThreadTurn() {
    ++tTurns;
}

MainThreadTurn::~MainThreadTurn() {
    --tTurns;
}

AllowMainThreadWait::AllowMainThreadWait(const char* why) : previous_(tAllowed) {
    // A null reason becomes an empty string, since a null tAllowed means no allowance.
    tAllowed = why ? why : "";
}

AllowMainThreadWait::~AllowMainThreadWait() {
    // Restoring the outer reason requires scopes to end in reverse order.
    tAllowed = previous_;
}

BlockingCallReporter setBlockingCallReporter(BlockingCallReporter replacement) {
    std::lock_guard lock(reporterMutex());
    BlockingCallReporter old = std::move(reporter());
    reporter() = std::move(replacement);
    return old;
}

}  // namespace base
