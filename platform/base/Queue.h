#pragma once
#include <functional>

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

// Tasks run on the main thread by the main run loop, in FIFO order.
Queue& mainQueue();
// A pool of worker threads (at least 8) for blocking work such as requests.
Queue& globalQueue();

bool isMainThread();

}  // namespace base
