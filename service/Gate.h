#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace service {

// Limits of the HTTP server against slow clients.
struct GateLimits {
    int requestSlots = 32;                // requests answered at once
    size_t connections = 512;             // connections served at once (waiting ones included)
    int64_t requestSeconds = 10;          // to send a whole request: its head and a form body
    int64_t bytesPerSecond = 100 * 1024;  // more time for a larger body: its length at this rate
};

// The HTTP server, with a gate before each request: a connection waits (on a thread of its own, not
// a request slot) until its whole request has come, or is dropped with 408 when it has not come
// within the limit. The limit counts from the request's first byte over the whole request, not per
// read, so a client sending a byte a second cannot keep a connection for long, and the request slots
// answer the clients whose requests are there.
class GatedServer : public httplib::Server {
  public:
    explicit GatedServer(GateLimits limits);
    // After binding: room in the kernel's queue for as many new connections as are served at once (the
    // library asks for 5, and a sixth connecting at once waits a second for the kernel to retry).
    void widenBacklog();

  private:
    bool process_and_close_socket(socket_t sock) override;
    // A request slot for the calling thread, waiting for a free one.
    void acquireSlot();
    void releaseSlot();

    GateLimits limits_;
    std::mutex slotMutex_;
    std::condition_variable slotFreed_;
    int slotsFree_;
};

// Threads made as connections need them, up to a maximum; beyond it connections queue.
class ConnectionPool : public httplib::TaskQueue {
  public:
    explicit ConnectionPool(size_t maxThreads);
    ~ConnectionPool() override;
    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

  private:
    void work();
    const size_t max_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace service
