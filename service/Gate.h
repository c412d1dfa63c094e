#pragma once
#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace service {

// Limits of the HTTP server against slow, idle and lying clients.
struct GateLimits {
    int requestSlots = 32;                   // requests answered at once
    size_t connections = 512;                // connections served at once (waiting ones included)
    size_t connectionsPerAddress = 64;       // of them from one client address; more are refused at once
    int64_t idleSeconds = 5;                 // for a new connection to send the first byte of its request
    int64_t requestSeconds = 10;             // to send a whole request: its head and a form body
    int64_t bytesPerSecond = 100 * 1024;     // more time for a larger body: its length at this rate
    int64_t formBytes = 1024 * 1024;         // the longest body of a request that is no upload
    int64_t uploadBytes = 31 * 1024 * 1024;  // the longest multipart/form-data body
    // Memory for the larger bodies being received, of all clients; one address has a quarter of it.
    int64_t bodyMemory = 256 * 1024 * 1024;
};

// The HTTP server, with a gate before each request. A connection waits on a thread of its own, not a
// request slot, while its request comes: the gate reads the head and the whole body the head declares,
// and only then takes a slot, in which the library reads the request from what the gate holds and
// never from the socket. The time to send counts from the request's first byte over the whole
// request, not per read, so a client sending a byte a second cannot keep a connection for long.
// Lengths that cannot be (negative, malformed, repeated, over the limit, chunked bodies) are refused
// before any byte of the body is read.
class GatedServer : public httplib::Server {
  public:
    explicit GatedServer(GateLimits limits);
    // After binding: room in the kernel's queue for as many new connections as are served at once (the
    // library asks for 5, and a sixth connecting at once waits a second for the kernel to retry).
    void widenBacklog();
    // The reply to a body over its limit (413), such as the service's own refusal; plain text if unset.
    void setTooLargeReply(std::string contentType, std::string body);
    // Where the requests the gate refuses are noted.
    void setRefusalLog(std::function<void(const std::string&)> log);

  private:
    struct Client {
        size_t connections = 0;
        int64_t bodyBytes = 0;  // held for bodies coming
    };
    class Connection;
    enum class Outcome { Ready, Quiet, Refused };

    bool process_and_close_socket(socket_t sock) override;
    // Reads the next request whole into the connection, or answers it with a refusal.
    Outcome receiveRequest(Connection& connection, bool keptAlive);
    // A request slot for the calling thread, waiting for a free one.
    void acquireSlot();
    void releaseSlot();
    // The client's count of connections, false (nothing counted) when it has its share.
    bool admit(const std::string& client);
    void leave(const std::string& client);
    // Memory for a body of `bytes` from the client, waited for until `deadline` or until it is `gone`.
    bool reserveBody(const std::string& client, int64_t bytes, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool()>& gone);
    void releaseBody(const std::string& client, int64_t bytes);
    void refuse(Connection& connection, int status, const std::string& why, bool drain);

    GateLimits limits_;
    std::mutex slotMutex_;
    std::condition_variable slotFreed_;
    int slotsFree_;
    std::mutex clientMutex_;
    std::condition_variable bodyFreed_;
    std::unordered_map<std::string, Client> clients_;
    int64_t bodyBytes_ = 0;
    std::string tooLargeType_ = "text/plain", tooLargeBody_ = "request body too large";
    std::function<void(const std::string&)> log_;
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
