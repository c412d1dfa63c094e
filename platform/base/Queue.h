#pragma once
#include <functional>
#include <tuple>
#include <utility>

namespace base {

using Task = std::function<void()>;

// A dispatch queue. Posting works from any thread.
class Queue {
  public:
    virtual ~Queue() = default;
    virtual void async(Task task) = 0;
    // Runs the task once `seconds` have passed on the process clock.
    virtual void after(double seconds, Task task) = 0;
};

// Tasks run on the main thread by the main run loop, in FIFO order; `after` also runs while the loop
// is tracking.
Queue& mainQueue();
// A pool of worker threads (8, growing up to 32 while all are busy) for blocking work such as
// requests. Its `after` waits on the main run loop's timers, then hands the task over.
Queue& globalQueue();
// Picture downloads: at most kPictureQueueThreads at once, the others wait their turn. Kept apart from
// the global queue, so requests never queue behind slow pictures.
constexpr int kPictureQueueThreads = 4;
Queue& pictureQueue();

// Releases `objects` on the main queue's next turn instead of now: for what is taken away while it
// may still be on the stack (the table telling one of its cells' taps, the recogniser whose tap closes
// its own view, a view whose removal is running). Call it on the main thread; pass shared pointers by
// value or moved, and clear the members they came from.
//
//   table_->removeFromSuperview();
//   base::releaseOnNextTurn(std::move(table_), std::move(head_), std::move(foot_));
template <class... Objects>
void releaseOnNextTurn(Objects... objects) {
    mainQueue().async([kept = std::make_tuple(std::move(objects)...)] {});
}

// Names the calling thread the main thread. The process's first thread is named so at start-up, as
// static objects are made and before any worker exists; a host that runs its loop elsewhere calls
// this before it starts any thread.
void fixMainThread();
bool isMainThread();

// Blocks until the global queue has no task queued or running, or `timeoutSeconds` of real time have
// passed. Returns whether it is idle. For tests and orderly shutdown.
bool waitForGlobalQueue(double timeoutSeconds);

}  // namespace base
