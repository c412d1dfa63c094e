#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "service/http/Http.h"

namespace service::http {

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
    // (or what is left of them).
    std::chrono::milliseconds window{5000};
    int64_t minBytesPerSecond = 8 * 1024;
    std::chrono::milliseconds drain{1000};   // what follows a refused head is read and dropped this long
    int64_t formBytes = 1024 * 1024;         // the longest body of a request that is no upload
    int64_t uploadBytes = 31 * 1024 * 1024;  // the longest multipart/form-data body
    // Memory for the longer heads being received, of all clients; one address has a quarter.
    int64_t headMemory = 256 * 1024 * 1024;
    // A body longer than a connection keeps in memory goes to a temporary file in `spoolFolder` (empty:
    // the system's temporary folder) as it comes. Those files hold at most bodyDisk bytes of all clients
    // and bodyDiskPerAddress of one address; a body that would pass either is refused (503).
    std::string spoolFolder;
    int64_t bodyDisk = 1024ll * 1024 * 1024;
    int64_t bodyDiskPerAddress = 128 * 1024 * 1024;
};

// What the gate holds for one client address, or for all of them.
struct Holding {
    size_t connections = 0;    // open
    size_t bodies = 0;         // bodies being received: their head read, not yet whole
    size_t bodiesInFiles = 0;  // of them, those going to a temporary file
    int64_t memory = 0;        // bytes held in memory for longer heads and for bodies being received
    int64_t disk = 0;          // bytes of bodies in temporary files, until their request is answered
    size_t sending = 0;        // replies left to the I/O threads to send
};

// What the gate holds at a moment (Gate::report), for tests to wait on.
struct GateReport {
    // By client address: "127.0.0.2", an IPv6 client's /64 network "2001:db8:0:1::/64". An address
    // that holds nothing has no entry.
    std::map<std::string, Holding> addresses;
    Holding all;
    // Connections taken, and turned away, since the gate began to listen.
    uint64_t admitted = 0, turnedAway = 0;
    // What the address holds (nothing when it has no entry).
    const Holding& at(const std::string& address) const;
};

// The HTTP server, asynchronous: an open connection costs a socket and a small buffer, not a thread.
// I/O threads, each running connections of its own, receive every request's head and whole body (which
// the head must declare; a longer body into a temporary file as it comes, so that memory grows with the
// connections, not with what they declare), within their times and rates, before the request takes one
// of the request slots, whose threads run the handlers; the reply, a file from disk among them, is sent
// from the slot as far as the socket takes it at once and then by the connection's I/O thread. Lengths
// that cannot be (negative, malformed, repeated, over the limit, chunked bodies), lines that do not end
// in CR LF and methods other than GET, HEAD and POST (501) are refused before any byte of the body is
// read. The request slots serve the client addresses in turn. A HEAD is answered as its GET, without
// the body. No write raises SIGPIPE: a client gone mid-reply ends its connection only.
class Gate {
  public:
    using Handler = std::function<void(const Request&, Response&)>;
    Gate(GateLimits limits, Handler handler);
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    // The reply to a body over its limit (413), such as the service's own refusal; plain text if unset.
    void setTooLargeReply(std::string contentType, std::string body);
    // Why a body cannot be taken now (503): its address's share of the bodies' disk is taken, or the
    // share of all, or the disk is full.
    enum class Busy { AddressDisk, AllDisk, DiskFull };
    // The reply to such a body, such as the service's own refusal; plain text if unset.
    void setBusyReply(Busy why, std::string contentType, std::string body);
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

    // What it holds now, from listen() on.
    GateReport report() const;
    // Waits until `holds` is true of what it holds, at most `within` (woken by every change of it);
    // whether it came true.
    bool awaitReport(const std::function<bool(const GateReport&)>& holds,
                     std::chrono::milliseconds within) const;

    class Impl;  // Gate.cpp's own

  private:
    std::unique_ptr<Impl> impl_;
};

// Raises the soft limit of open files to the hard one; gives the limit in force.
uint64_t raiseOpenFileLimit();

}  // namespace service::http
