#pragma once
#include <functional>
#include <string>

// A blocking exchange started on the main thread freezes the window for its whole wait: no frame is
// drawn and no touch is taken until the reply comes or the time-out passes. The blocking calls of the
// platform (base::http::send and everything above it) tell noteBlockingCall what they are about to
// wait for; in a debug build, a call made while the main thread works for the window (a MainThreadTurn:
// a run-loop turn, an event from the host, the application's launch) that no AllowMainThreadWait
// covers is reported. Release builds check nothing.
namespace base {

// Called by a blocking call just before it waits. `what` says what it waits for (a method and an
// address). Any thread.
void noteBlockingCall(const std::string& what);

// Marks the main thread's work for the window while it lives: the run loop's turns, the host's events
// (touches, keys, device actions) and the launch hold one. Scopes nest.
class MainThreadTurn {
  public:
    MainThreadTurn();
    ~MainThreadTurn();
    MainThreadTurn(const MainThreadTurn&) = delete;
    MainThreadTurn& operator=(const MainThreadTurn&) = delete;
};

// Marks the blocking calls made on this thread while it lives as waits the main thread makes on
// purpose (a short exchange the user waits for). `why` names the case; scopes nest. Make it on the
// stack, around the call.
class AllowMainThreadWait {
  public:
    explicit AllowMainThreadWait(const char* why);
    ~AllowMainThreadWait();
    AllowMainThreadWait(const AllowMainThreadWait&) = delete;
    AllowMainThreadWait& operator=(const AllowMainThreadWait&) = delete;

  private:
    const char* previous_;
};

// Who hears the reports: by default they are written to the standard error. Tests install one that
// fails the test. Returns the one it replaces; an empty function puts the default back. Main thread.
using BlockingCallReporter = std::function<void(const std::string& message)>;
BlockingCallReporter setBlockingCallReporter(BlockingCallReporter reporter);

}  // namespace base
