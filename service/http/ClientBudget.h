#pragma once
#include <boost/asio/ip/address.hpp>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "service/http/Gate.h"

namespace service::http {

// The client a peer belongs to: its IPv4 address, or the /64 network of its IPv6 address (a host
// there has the whole network to choose its address from).
std::string clientOf(const boost::asio::ip::address& address);
// The client as a person reads it: "127.0.0.2", "2001:db8:0:1::/64".
std::string clientText(const std::string& client);

struct BudgetLimits {
    size_t connections = 10000;  // open at once
    // Of them, from one client address while at most half are open; beyond half an address's share
    // shrinks with the places left, down to one, and the last sixteenth go to addresses holding none.
    size_t connectionsPerAddress = 64;
    int64_t memory = 256 * 1024 * 1024;  // for longer heads, of all clients; one address has a quarter
    // Bytes of bodies in temporary files, of all clients and of one address.
    int64_t disk = 1024ll * 1024 * 1024;
    int64_t diskPerAddress = 128 * 1024 * 1024;
};

// What the service gives each client address: connections open at once, memory for the longer request
// heads being received, and room on disk for the longer bodies, counted as their bytes come (what a
// client only declares costs nothing). It also keeps, for tests, what each address holds, and wakes
// whoever waits on it when that changes.
class ClientBudget {
  public:
    explicit ClientBudget(BudgetLimits limits) : limits_(limits) {}

    // ---- connections
    // Counts a new connection of the client; false (nothing counted) when the service or the client's
    // share is full, with why.
    bool admit(const std::string& client, std::string& why);
    void leave(const std::string& client);

    // ---- memory
    // Takes memory for the client, if it fits; false: none taken.
    bool take(const std::string& client, int64_t bytes);
    void release(const std::string& client, int64_t bytes);

    // ---- disk
    enum class Room { Fits, AddressFull, AllFull };
    // Whether a body of `bytes` would fit beside what the client and everyone have on disk now (nothing
    // is counted). A body larger than a share fits when its client, or everyone, has nothing on disk; the
    // last sixteenth of the disk goes only to addresses that have nothing on it.
    Room room(const std::string& client, int64_t bytes) const;
    // Counts `bytes` more of a body that holds `mine` on disk already, when they fit beside the others'.
    Room spool(const std::string& client, int64_t bytes, int64_t mine);
    void unspool(const std::string& client, int64_t bytes);

    // ---- what is reported only
    // A body being received, in memory (`memory` bytes at most) or into a file; and its end.
    void bodyStarts(const std::string& client, bool inFile, int64_t memory);
    void bodyEnds(const std::string& client, bool inFile, int64_t memory);
    // A reply left to an I/O thread to send; and its end.
    void sendStarts(const std::string& client);
    void sendEnds(const std::string& client);

    GateReport report() const;
    bool await(const std::function<bool(const GateReport&)>& holds, std::chrono::milliseconds within) const;

  private:
    struct Client {
        size_t connections = 0;
        int64_t memory = 0;  // of the shared memory, for heads
        int64_t disk = 0;
        size_t bodies = 0, bodiesInFiles = 0, sending = 0;
        int64_t bodyMemory = 0;  // held by bodies being received in memory
    };
    // The connections an address that holds `held` may have now.
    size_t shareNow(size_t held) const;
    Room fits(int64_t others, int64_t all, int64_t bytes) const;
    void forgetIfEmpty(const std::string& name);
    GateReport reportLocked() const;
    // What the report shows has changed (under mutex_).
    void changed() { changed_.notify_all(); }

    const BudgetLimits limits_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::unordered_map<std::string, Client> clients_;
    size_t open_ = 0;
    int64_t used_ = 0, disk_ = 0;
    uint64_t admitted_ = 0, turnedAway_ = 0;
};

}  // namespace service::http
