#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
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

// The one road from the main thread to a worker and back: `work` runs on `queue`, then on the main
// queue `reply` is given what it returned (nothing when `work` returns void). What holds the caller
// weakly, cuts an exchange or covers a view comes with `work` and `reply` (frame/ScreenLoad.h builds
// the screens' loads on this). Both are copied into the queues' tasks; `work`'s result is moved.
//
//   base::postAndReply([file] { return base::files::read(file); },
//                      base::whileAlive(owner, [](Owner& o, std::optional<std::string> text) {
//                          o.show(text);
//                      }));
template <class Work, class Reply>
void postAndReply(Queue& queue, Work work, Reply reply) {
    using Result = std::invoke_result_t<Work&>;
    queue.async([work = std::move(work), reply = std::move(reply)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            work();
            mainQueue().async([reply = std::move(reply)]() mutable { reply(); });
        } else {
            // Held by a pointer, so that a result that cannot be copied still makes a task.
            auto result = std::make_shared<std::optional<Result>>(work());
            mainQueue().async([result, reply = std::move(reply)]() mutable { reply(std::move(**result)); });
        }
    });
}
// The same on the global queue.
template <class Work, class Reply>
void postAndReply(Work work, Reply reply) {
    postAndReply(globalQueue(), std::move(work), std::move(reply));
}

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
