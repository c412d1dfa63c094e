#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "service/Http.h"

namespace service {

// Limits of the HTTP server against slow, idle, silent and lying clients.
struct GateLimits {
    int requestSlots = 32;  // requests answered at once: the threads that run the handlers
    // Threads that accept, receive and send for every connection, each with connections of its own;
    // no handler runs on them.
    int ioThreads = 2;
    // Connections open at once (fewer when the open file limit allows fewer), and of them from one
    // client address while at most half are open; beyond half an address's share shrinks with the
    // places left, down to one. More are refused at once.
    size_t connections = 10000;
    size_t connectionsPerAddress = 64;
    std::chrono::milliseconds idle{5000};       // for a new connection to send its first byte, and for a
                                                // declared body to send its first
    std::chrono::milliseconds keepAlive{2000};  // for a kept-alive one to start its next request
    std::chrono::milliseconds request{10000};   // to send a whole request from its first byte
    int64_t bytesPerSecond = 100 * 1024;        // more time for a larger body: its length at this rate
    // A body being received and a reply being sent move at least minBytesPerSecond over the last window
    // (or what is left of them); a body that holds memory others wait for, bytesPerSecond.
    std::chrono::milliseconds window{5000};
    int64_t minBytesPerSecond = 8 * 1024;
    std::chrono::milliseconds drain{1000};   // what follows a refused head is read and dropped this long
    int64_t formBytes = 1024 * 1024;         // the longest body of a request that is no upload
    int64_t uploadBytes = 31 * 1024 * 1024;  // the longest multipart/form-data body
    // Memory for the longer heads and bodies being received, of all clients; one address has a quarter,
    // and may have so many bodies waiting for it (more are refused at once).
    int64_t bodyMemory = 256 * 1024 * 1024;
    size_t waitersPerAddress = 16;
};

// The HTTP server, asynchronous: an open connection costs a socket and a small buffer, not a thread.
// I/O threads, each running connections of its own, receive every request's head and whole body (which
// the head must declare), within their times and rates, before the request takes one of the request
// slots, whose threads run the handlers; the reply, a file from disk among them, is sent from the slot
// as far as the socket takes it at once and then by the connection's I/O thread. Lengths that cannot
// be (negative, malformed, repeated, over the limit, chunked bodies), lines that do not end in CR LF and
// methods other than GET, HEAD and POST (501) are refused before any byte of the body is read. The
// request slots serve the client addresses in turn. A HEAD is answered as its GET, without the body. No
// write raises SIGPIPE: a client gone mid-reply ends its connection only.
class Gate {
  public:
    using Handler = std::function<void(const http::Request&, http::Response&)>;
    Gate(GateLimits limits, Handler handler);
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The reply to a body over its limit (413), such as the service's own refusal; plain text if unset.
    void setTooLargeReply(std::string contentType, std::string body);
    // Where the requests the gate refuses, and the replies it drops, are noted.
    void setLog(std::function<void(const std::string&)> log);
    // Listens on bind:port (port 0: a free one); gives the port. Throws std::runtime_error when it
    // cannot listen, naming a port in use as such: no two services share a port. Connections wait in
    // the kernel's queue until serve().
    int listen(const std::string& bind, int port);
    // Answers from now on.
    void serve();
    // Test tooling: runs first on each request slot's thread (set before serve()).
    void setSlotStart(std::function<void()> hook);
    // Test tooling: whether requests wait for a request slot.
    bool requestsWaiting() const;
    // Stops answering: the requests being answered finish, the connections are closed.
    void stop();

    class Impl;  // Gate.cpp's own

  private:
    std::unique_ptr<Impl> impl_;
};

// Raises the soft limit of open files to the hard one; gives the limit in force.
uint64_t raiseOpenFileLimit();

}  // namespace service
