#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace service::http {

// The request slots: threads of their own that run the handlers, at most so many at once, apart from
// the threads that accept, receive and send, which a slow handler (a password hashed, a long query)
// therefore never holds. When every slot is taken, the requests wait and the slots take the client
// addresses' requests in turn, so that one address's flood waits behind itself. A slot that comes
// free, its first time included, takes what waits before it waits for a request handed to it.
class RequestSlots {
  public:
    using Job = std::function<void()>;
    // `prepare` runs first on each slot's thread, before the slot takes any request.
    RequestSlots(int slots, const std::function<void()>& prepare);
    ~RequestSlots();
    RequestSlots(const RequestSlots&) = delete;
    RequestSlots& operator=(const RequestSlots&) = delete;

    // Runs the job on a free slot, else when its client's turn comes.
    void run(const std::string& client, Job job);

    // In a job, on its slot: waits at most `time` for the socket to be readable (bytes, or its end);
    // false when the time passes, and at once when a request waits for a slot (or the slots stop): a
    // slot that waits so counts as free for whatever needs one. The slot keeps watching the socket
    // from one wait to the next, until letGo().
    bool linger(int socket, std::chrono::milliseconds time);
    // In a job, on its slot: the socket it lingered on goes (before it leaves the job's hands).
    void letGo();
    // Whether requests wait for a slot.
    bool wanted() const { return waiting_.load(); }

    // No job runs from now on but those running, which it waits for; those waiting are dropped.
    void stop();

  private:
    struct Slot {
        std::condition_variable wake;
        Job job;
        int events = -1;   // epoll: its bell, and the socket it lingers on
        int bell = -1;     // an eventfd that ends its lingering
        int watched = -1;  // the socket
        std::atomic<bool> lingering{false};
    };
    void serve(Slot& slot);
    // The next waiting job, the client addresses in turn (under mutex_); none when none waits.
    Job next();

    std::mutex mutex_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> idle_;  // the last to come free first: its thread is the likeliest awake
    std::unordered_map<std::string, std::deque<Job>> queues_;
    std::deque<std::string> turns_;
    // Whether jobs wait for a slot (written under mutex_, read by lingering slots without it).
    std::atomic<bool> waiting_{false};
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

}  // namespace service::http
