/*
 * Posting appends a task under a mutex; the post that finds the strand idle starts one drain on
 * the global queue, which runs tasks until none is left.
 */
#pragma once
// Internal to the media library: tasks run one after another, in order, on the global queue.
#include <deque>
#include <memory>
#include <mutex>

#include "base/Queue.h"

namespace media::detail {

class Strand : public std::enable_shared_from_this<Strand> {
  public:
    static std::shared_ptr<Strand> make() { return std::shared_ptr<Strand>(new Strand()); }

    void post(base::Task task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
            if (running_) return;
            running_ = true;
        }
        base::globalQueue().async([self = shared_from_this()] { self->drain(); });
    }

  private:
    Strand() = default;
    void drain() {
        for (;;) {
            base::Task task;
            {
                std::lock_guard lock(mutex_);
                if (tasks_.empty()) {
                    // Cleared under the lock that saw the list empty, so a later post starts a new
                    // drain and no task is stranded.
                    running_ = false;
                    return;
                }
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // Runs unlocked, so a task may post to this strand.
            task();
        }
    }
    std::mutex mutex_;
    std::deque<base::Task> tasks_;
    bool running_ = false;
};

}  // namespace media::detail
