#include "base/Queue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/RunLoop.h"
#include "base/Timer.h"

namespace base {

namespace {

class MainQueue final : public Queue {
  public:
    void async(Task task) override { RunLoop::main().post(std::move(task)); }

    void after(double seconds, Task task) override {
        if (!task) return;
        auto timer = Timer::scheduled(seconds, false, std::move(task));
        timer->setKeepsFiringWhileTracking(true);
    }
};

// `minThreads` workers start with the queue; more are started while every worker is busy, up to
// `maxThreads`; beyond that tasks wait their turn. Workers live as long as the process, waiting for
// work without using the processor.
class WorkerQueue final : public Queue {
  public:
    WorkerQueue(size_t minThreads, size_t maxThreads) : maxThreads_(maxThreads) {
        std::lock_guard lock(mutex_);
        while (threads_.size() < minThreads) startWorkerLocked();
    }

    void async(Task task) override {
        if (!task) return;
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (idle_ < tasks_.size() && threads_.size() < maxThreads_) {
            try {
                startWorkerLocked();
            } catch (const std::system_error&) {
                // No thread to spare now: a busy worker takes the task when it is free.
            }
        }
        work_.notify_one();
    }

    void after(double seconds, Task task) override {
        if (!task) return;
        auto timer = Timer::scheduled(seconds, false,
                                      [this, task = std::move(task)]() mutable { async(std::move(task)); });
        timer->setKeepsFiringWhileTracking(true);
    }

    bool waitUntilIdle(double timeoutSeconds) {
        std::unique_lock lock(mutex_);
        return idleCv_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                [this] { return tasks_.empty() && running_ == 0; });
    }

  private:
    const size_t maxThreads_;

    void startWorkerLocked() {
        threads_.emplace_back([this] { work(); });
        ++idle_;  // counted from the start, so that tasks posted meanwhile do not start more
    }

    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return !tasks_.empty(); });
            --idle_;
            Task task = std::move(tasks_.front());
            tasks_.pop_front();
            ++running_;
            lock.unlock();
            task();
            task = nullptr;  // captures go before the task counts as finished
            lock.lock();
            --running_;
            ++idle_;
            if (running_ == 0 && tasks_.empty()) idleCv_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable idleCv_;
    std::deque<Task> tasks_;
    std::vector<std::thread> threads_;  // never joined: the pool lives until the process ends
    size_t idle_ = 0;
    size_t running_ = 0;
};

// Requests: 8 workers, up to 32, so that blocking requests rarely wait for each other.
WorkerQueue& theGlobalQueue() {
    static WorkerQueue* const queue = new WorkerQueue(8, 32);  // never destroyed, see above
    return *queue;
}

}  // namespace

Queue& mainQueue() {
    static MainQueue* const queue = new MainQueue();  // never destroyed: workers may post at exit
    return *queue;
}

Queue& globalQueue() {
    return theGlobalQueue();
}

Queue& pictureQueue() {
    static WorkerQueue* const queue = new WorkerQueue(0, kPictureQueueThreads);  // never destroyed
    return *queue;
}

bool waitForGlobalQueue(double timeoutSeconds) {
    const double seconds = timeoutSeconds > 0 ? std::min(timeoutSeconds, 1e6) : 0;  // NaN: 0
    return theGlobalQueue().waitUntilIdle(seconds);
}

}  // namespace base
