#pragma once
#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace service {

// The client a peer belongs to: its IPv4 address, or the /64 network of its IPv6 address (a host
// there has the whole network to choose its address from).
std::string clientOf(const boost::asio::ip::address& address);

struct BudgetLimits {
    size_t connections = 10000;  // open at once
    // Of them, from one client address while at most half are open; beyond half an address's share
    // shrinks with the places left, down to one, and the last sixteenth go to addresses holding none.
    size_t connectionsPerAddress = 64;
    int64_t memory = 256 * 1024 * 1024;  // of all clients; one address has a quarter
    size_t waitersPerAddress = 16;       // bodies of one address waiting for memory
};

// What the service gives each client address: connections open at once, and memory for the longer
// request heads and bodies being received. A body that finds no memory free waits in a queue: the
// bodies whose bytes are coming before those whose bytes are not, each kind in the order they asked.
// One that waits for its own address's share waits in its address's queue and lets the others pass;
// only the first of an address waits in the service's. Memory given back goes to the first in the
// queues at once: nothing is looked at again while nothing is freed.
class ClientBudget {
  public:
    explicit ClientBudget(BudgetLimits limits) : limits_(limits) {}

    // ---- connections
    // Counts a new connection of the client; false (nothing counted) when the service or the client's
    // share is full, with why.
    bool admit(const std::string& client, std::string& why);
    void leave(const std::string& client);

    // ---- memory
    // Takes memory for the client now, if it fits and no one waits for it; false: none taken.
    bool take(const std::string& client, int64_t bytes);
    void release(const std::string& client, int64_t bytes);
    // Queues a body for memory. `granted` is called, on whatever thread frees the memory (the lock of
    // the budget not held), once the memory is taken for it; it must give the memory back when its body
    // no longer wants it. 0 (nothing queued) when the address has as many bodies waiting as it may.
    using Granted = std::function<void()>;
    uint64_t wait(const std::string& client, int64_t bytes, bool coming, Granted granted);
    // The waiting body's bytes have started coming: it goes before those whose bytes have not.
    void coming(uint64_t ticket);
    // Takes a body out of the queue; false when its memory was granted meanwhile.
    bool cancel(uint64_t ticket);
    // Whether bodies wait for memory that others hold (not their own address's share).
    bool pressed() const { return pressed_.load(std::memory_order_relaxed); }

  private:
    // A waiter's place: bodies coming (0) before the others (1), then in the order they asked.
    using Place = std::pair<int, uint64_t>;
    struct Waiter {
        std::string client;
        int64_t bytes = 0;
        Place place;
        bool ahead = false;  // in the service's queue, not its address's
        Granted granted;
    };
    struct Client {
        size_t connections = 0;
        int64_t bytes = 0;      // memory held
        size_t waiting = 0;     // bodies waiting
        std::set<Place> queue;  // those waiting for the address's share, or behind its first
        bool ahead = false;     // one of them waits in the service's queue
    };
    // The connections an address that holds `held` may have now.
    size_t shareNow(size_t held) const;
    bool fitsShare(const Client& client, int64_t bytes) const;
    bool fitsAll(int64_t bytes) const;
    // Moves the address's first waiter into the service's queue when its share allows (under mutex_).
    void promote(Client& client);
    // Takes memory for the first waiters while it fits (under mutex_); their callbacks, to be called
    // once the lock is let go.
    void grant(std::vector<Granted>& granted);
    void forgetIfEmpty(const std::string& name);

    const BudgetLimits limits_;
    std::mutex mutex_;
    std::unordered_map<std::string, Client> clients_;
    size_t open_ = 0;
    int64_t used_ = 0;
    std::unordered_map<uint64_t, Waiter> waiters_;
    std::set<Place> queue_;  // the service's: at most one waiter of each address
    uint64_t nextTicket_ = 1;
    std::atomic<bool> pressed_{false};
};

}  // namespace service
