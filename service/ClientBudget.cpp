/*
 * Rations connections and receive memory among client addresses, under one mutex. Connections are
 * counted by admit and leave. Memory is taken at once by take, or asked for through wait, which
 * puts the body in its address's queue; promote moves an address's first waiter to the service's
 * queue when its share allows, and grant serves that queue while total memory lasts. release,
 * coming and cancel run grant again. Callbacks are collected under the lock and called after it is
 * dropped, since one that calls back into the budget would otherwise deadlock.
 */
#include "service/ClientBudget.h"

#include <algorithm>

namespace service {

std::string clientOf(const boost::asio::ip::address& address) {
    if (address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const auto v6 = address.to_v6();
    const auto bytes = v6.to_bytes();
    // A mapped address gives the same four bytes as the plain IPv4 one, so both count as one
    // client. Keys are raw bytes, not printable text, and a four-byte key cannot equal an
    // eight-byte one.
    if (v6.is_v4_mapped()) return std::string(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    return std::string(reinterpret_cast<const char*>(bytes.data()), 8);
}

// ---- connections

size_t ClientBudget::shareNow(size_t held) const {
    const size_t cap = std::max<size_t>(1, limits_.connections);
    // The last places are kept for addresses that hold none yet.
    if (open_ + std::max<size_t>(1, cap / 16) >= cap && held > 0) return 0;
    const size_t full = std::max<size_t>(1, limits_.connectionsPerAddress);
    const size_t half = cap / 2;
    if (open_ <= half) return full;
    const size_t left = cap > open_ ? cap - open_ : 0;
    // With 10000 connections and 64 per address: at 7500 open, 2500 of the upper 5000 places are
    // left, so the share is 64 * 2500 / 5000 = 32.
    return std::max<size_t>(1, std::min(full, full * left / std::max<size_t>(1, cap - half)));
}

bool ClientBudget::admit(const std::string& client, std::string& why) {
    std::lock_guard lock(mutex_);
    if (open_ >= std::max<size_t>(1, limits_.connections)) {
        why = "the service holds " + std::to_string(open_) + " connections already";
        return false;
    }
    Client& entry = clients_[client];
    if (entry.connections >= shareNow(entry.connections)) {
        why = std::to_string(entry.connections) + " connections from this address already";
        // The lookup above made an entry if there was none; a refused newcomer must not leave it
        // behind.
        forgetIfEmpty(client);
        return false;
    }
    ++entry.connections;
    ++open_;
    return true;
}

void ClientBudget::leave(const std::string& client) {
    std::lock_guard lock(mutex_);
    --open_;
    const auto it = clients_.find(client);
    if (it == clients_.end()) return;
    --it->second.connections;
    forgetIfEmpty(client);
}

void ClientBudget::forgetIfEmpty(const std::string& name) {
    const auto it = clients_.find(name);
    if (it != clients_.end() && it->second.connections == 0 && it->second.bytes == 0 &&
        it->second.waiting == 0)
        clients_.erase(it);
}

// ---- memory

bool ClientBudget::fitsShare(const Client& client, int64_t bytes) const {
    // A body larger than a share, or than all, is taken alone.
    const int64_t share = std::max<int64_t>(1, limits_.memory / 4);
    return client.bytes == 0 || client.bytes + bytes <= share;
}

bool ClientBudget::fitsAll(int64_t bytes) const {
    // With nothing used, even a body above the whole limit is let in; otherwise it would block the
    // head of the queue for good.
    return used_ == 0 || used_ + bytes <= std::max<int64_t>(1, limits_.memory);
}

bool ClientBudget::take(const std::string& client, int64_t bytes) {
    std::lock_guard lock(mutex_);
    // A newcomer may not pass bodies already queued, even if it is small enough to fit.
    if (!queue_.empty()) return false;
    Client& entry = clients_[client];
    if (entry.waiting > 0 || !fitsShare(entry, bytes) || !fitsAll(bytes)) {
        forgetIfEmpty(client);
        return false;
    }
    entry.bytes += bytes;
    used_ += bytes;
    return true;
}

void ClientBudget::release(const std::string& client, int64_t bytes) {
    std::vector<Granted> granted;
    {
        std::lock_guard lock(mutex_);
        used_ -= bytes;
        const auto it = clients_.find(client);
        if (it != clients_.end()) {
            it->second.bytes -= bytes;
            // Comes before grant, so that a waiter its own address's share held back can join the
            // queue which that pass looks at.
            promote(it->second);
            forgetIfEmpty(client);
        }
        grant(granted);
    }
    for (auto& tell : granted) tell();
}

uint64_t ClientBudget::wait(const std::string& client, int64_t bytes, bool coming, Granted granted) {
    std::vector<Granted> now;
    uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        Client& entry = clients_[client];
        if (entry.waiting >= std::max<size_t>(1, limits_.waitersPerAddress)) {
            forgetIfEmpty(client);
            return 0;
        }
        ticket = nextTicket_++;
        Waiter& waiter = waiters_[ticket];
        waiter.client = client;
        waiter.bytes = bytes;
        // Places sort by the first number, then by ticket: (0, 9) goes before (1, 3).
        waiter.place = {coming ? 0 : 1, ticket};
        waiter.granted = std::move(granted);
        ++entry.waiting;
        entry.queue.insert(waiter.place);
        promote(entry);
        grant(now);
    }
    // The new body's own callback may run here, before the caller has its ticket; a later cancel
    // then gives false.
    for (auto& tell : now) tell();
    return ticket;
}

void ClientBudget::coming(uint64_t ticket) {
    std::vector<Granted> granted;
    {
        std::lock_guard lock(mutex_);
        const auto it = waiters_.find(ticket);
        if (it == waiters_.end() || it->second.place.first == 0) return;
        Waiter& waiter = it->second;
        auto& queue = waiter.ahead ? queue_ : clients_[waiter.client].queue;
        // The place is the key in the set, so it has to be taken out, changed and put back.
        queue.erase(waiter.place);
        waiter.place.first = 0;
        queue.insert(waiter.place);
        // First now, it may fit where the one it passed did not.
        grant(granted);
    }
    for (auto& tell : granted) tell();
}

bool ClientBudget::cancel(uint64_t ticket) {
    std::vector<Granted> granted;
    {
        std::lock_guard lock(mutex_);
        const auto it = waiters_.find(ticket);
        if (it == waiters_.end()) return false;
        const Waiter waiter = std::move(it->second);
        waiters_.erase(it);
        Client& entry = clients_[waiter.client];
        --entry.waiting;
        if (waiter.ahead) {
            queue_.erase(waiter.place);
            entry.ahead = false;
            promote(entry);
        } else {
            entry.queue.erase(waiter.place);
        }
        forgetIfEmpty(waiter.client);
        // The first in the queue may have been waiting behind it.
        grant(granted);
    }
    for (auto& tell : granted) tell();
    return true;
}

void ClientBudget::promote(Client& client) {
    if (client.ahead || client.queue.empty()) return;
    const Place first = *client.queue.begin();
    Waiter& waiter = waiters_.at(first.second);
    // Only the share is tested, and the result still holds at grant time: take adds nothing for an
    // address with waiters, and only one of them is ahead at a time.
    if (!fitsShare(client, waiter.bytes)) return;
    client.queue.erase(client.queue.begin());
    waiter.ahead = true;
    client.ahead = true;
    queue_.insert(first);
}

void ClientBudget::grant(std::vector<Granted>& granted) {
    while (!queue_.empty()) {
        const auto it = waiters_.find(queue_.begin()->second);
        Waiter& waiter = it->second;
        // Stops at the first that does not fit, though a smaller one behind it might; otherwise a
        // steady flow of small bodies could hold a large one back.
        if (!fitsAll(waiter.bytes)) break;
        queue_.erase(queue_.begin());
        Client& entry = clients_[waiter.client];
        entry.ahead = false;
        --entry.waiting;
        entry.bytes += waiter.bytes;
        used_ += waiter.bytes;
        granted.push_back(std::move(waiter.granted));
        const std::string client = std::move(waiter.client);
        waiters_.erase(it);
        promote(entry);
    }
    pressed_.store(!queue_.empty(), std::memory_order_relaxed);
}

}  // namespace service
