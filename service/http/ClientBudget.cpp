/*
 * Keeps count of what client addresses hold of shared connections, head memory and body disk, and
 * refuses what would pass a limit. An address becomes a byte-string key through clientOf, and that
 * key leads to its entry in one map, beside running totals for everyone. Calls come in pairs: what
 * admit, take, spool, bodyStarts or sendStarts adds, its counterpart must subtract once with the
 * same amounts. One mutex guards all counts; shareNow, fits, forgetIfEmpty and reportLocked expect
 * it held already. Changes wake the waiters in await.
 */
#include "service/http/ClientBudget.h"

#include <algorithm>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/ip/address_v6.hpp>

namespace service::http {

// The key's length tells the kinds apart: 4 bytes for IPv4, 8 for an IPv6 network, which
// clientText relies on.
std::string clientOf(const boost::asio::ip::address& address) {
    if (address.is_v4()) {
        const auto bytes = address.to_v4().to_bytes();
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    const auto v6 = address.to_v6();
    const auto bytes = v6.to_bytes();
    if (v6.is_v4_mapped()) return std::string(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    return std::string(reinterpret_cast<const char*>(bytes.data()), 8);
}

std::string clientText(const std::string& client) {
    namespace ip = boost::asio::ip;
    if (client.size() == 4) {
        ip::address_v4::bytes_type bytes{};
        std::copy(client.begin(), client.end(), bytes.begin());
        return ip::address_v4(bytes).to_string();
    }
    ip::address_v6::bytes_type bytes{};
    // The bytes past the network part stay zero, which prints as the "::" before "/64".
    std::copy_n(client.begin(), std::min<size_t>(client.size(), 8), bytes.begin());
    return ip::address_v6(bytes).to_string() + "/64";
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
    // With cap 10000, full 64 and 7500 open, 2500 places are left of the upper 5000, so the share
    // is 64 * 2500 / 5000 = 32. The floor of one lets an address that holds none in until the cap
    // itself is reached.
    return std::max<size_t>(1, std::min(full, full * left / std::max<size_t>(1, cap - half)));
}

bool ClientBudget::admit(const std::string& client, std::string& why) {
    std::lock_guard lock(mutex_);
    if (open_ >= std::max<size_t>(1, limits_.connections)) {
        why = "the service holds " + std::to_string(open_) + " connections already";
        ++turnedAway_;
        changed();
        return false;
    }
    Client& entry = clients_[client];
    // An address holding none passes here, since its share is at least one; only the cap above
    // turns it away.
    if (entry.connections >= shareNow(entry.connections)) {
        why = std::to_string(entry.connections) + " connections from this address already";
        forgetIfEmpty(client);
        ++turnedAway_;
        changed();
        return false;
    }
    ++entry.connections;
    ++open_;
    ++admitted_;
    changed();
    return true;
}

// Call once for each admit that returned true: the counts are unsigned and would wrap below zero.
void ClientBudget::leave(const std::string& client) {
    std::lock_guard lock(mutex_);
    --open_;
    const auto it = clients_.find(client);
    if (it != clients_.end()) {
        --it->second.connections;
        forgetIfEmpty(client);
    }
    changed();
}

// Drops an entry that holds nothing, so the map doesn't grow with every address seen. References
// to the entry are invalid afterwards. bodiesInFiles and bodyMemory need no test, as they rise and
// fall with bodies.
void ClientBudget::forgetIfEmpty(const std::string& name) {
    const auto it = clients_.find(name);
    if (it == clients_.end()) return;
    const Client& entry = it->second;
    if (entry.connections == 0 && entry.memory == 0 && entry.disk == 0 && entry.bodies == 0 &&
        entry.sending == 0)
        clients_.erase(it);
}

// ---- memory

bool ClientBudget::take(const std::string& client, int64_t bytes) {
    std::lock_guard lock(mutex_);
    Client& entry = clients_[client];
    // A head larger than a share, or than all, is taken alone.
    const int64_t share = std::max<int64_t>(1, limits_.memory / 4);
    // With 256 MiB in all, a share is 64 MiB: an address holding 60 is refused 5 more, while one
    // holding none may take 70 if the total allows it.
    if ((entry.memory > 0 && entry.memory + bytes > share) ||
        (used_ > 0 && used_ + bytes > std::max<int64_t>(1, limits_.memory))) {
        // The lookup above may have just created the entry, so a refusal must not leave it behind.
        forgetIfEmpty(client);
        return false;
    }
    entry.memory += bytes;
    used_ += bytes;
    changed();
    return true;
}

void ClientBudget::release(const std::string& client, int64_t bytes) {
    std::lock_guard lock(mutex_);
    used_ -= bytes;
    if (const auto it = clients_.find(client); it != clients_.end()) {
        it->second.memory -= bytes;
        forgetIfEmpty(client);
    }
    changed();
}

// ---- disk

// Whether `bytes` more fit beside `others` of the address's bytes on disk (those of its other bodies)
// and `all` of everyone's but the body's own. The last sixteenth of the disk goes only to addresses
// that have nothing else on it, so that a few cannot take what every other client needs.
ClientBudget::Room ClientBudget::fits(int64_t others, int64_t all, int64_t bytes) const {
    // Checked first, so an address over its own share hears AddressFull even when the whole disk
    // is full too.
    if (others > 0 && others + bytes > limits_.diskPerAddress) return Room::AddressFull;
    // With 1024 MiB of disk, an address with other bodies there stops at 960 MiB in total, one
    // without at 1024.
    if (all > 0 && all + bytes > limits_.disk - (others > 0 ? limits_.disk / 16 : 0)) return Room::AllFull;
    return Room::Fits;
}

// Reserves nothing: another body may take the room before spool, which checks again. It uses find,
// so asking creates no entry.
ClientBudget::Room ClientBudget::room(const std::string& client, int64_t bytes) const {
    std::lock_guard lock(mutex_);
    const auto it = clients_.find(client);
    return fits(it == clients_.end() ? 0 : it->second.disk, disk_, bytes);
}

ClientBudget::Room ClientBudget::spool(const std::string& client, int64_t bytes, int64_t mine) {
    std::lock_guard lock(mutex_);
    Client& entry = clients_[client];
    // The body's own bytes are taken out of both counts and added to the request, so a lone body
    // of 120 MiB may grow by 10 past a 128 MiB share. `mine` must be counted already, and stays
    // counted on a refusal until unspool.
    const Room room = fits(entry.disk - mine, disk_ - mine, mine + bytes);
    if (room != Room::Fits) {
        forgetIfEmpty(client);
        return room;
    }
    entry.disk += bytes;
    disk_ += bytes;
    changed();
    return room;
}

void ClientBudget::unspool(const std::string& client, int64_t bytes) {
    std::lock_guard lock(mutex_);
    disk_ -= bytes;
    if (const auto it = clients_.find(client); it != clients_.end()) {
        it->second.disk -= bytes;
        forgetIfEmpty(client);
    }
    changed();
}

// ---- what is reported only

void ClientBudget::bodyStarts(const std::string& client, bool inFile, int64_t memory) {
    std::lock_guard lock(mutex_);
    Client& entry = clients_[client];
    ++entry.bodies;
    entry.bodiesInFiles += inFile ? 1 : 0;
    // Kept apart from entry.memory, so bodies do not use up the allowance that take checks for
    // heads; the report adds the two.
    entry.bodyMemory += memory;
    changed();
}

void ClientBudget::bodyEnds(const std::string& client, bool inFile, int64_t memory) {
    std::lock_guard lock(mutex_);
    if (const auto it = clients_.find(client); it != clients_.end()) {
        --it->second.bodies;
        it->second.bodiesInFiles -= inFile ? 1 : 0;
        it->second.bodyMemory -= memory;
        forgetIfEmpty(client);
    }
    changed();
}

void ClientBudget::sendStarts(const std::string& client) {
    std::lock_guard lock(mutex_);
    ++clients_[client].sending;
    changed();
}

void ClientBudget::sendEnds(const std::string& client) {
    std::lock_guard lock(mutex_);
    if (const auto it = clients_.find(client); it != clients_.end()) {
        --it->second.sending;
        forgetIfEmpty(client);
    }
    changed();
}

GateReport ClientBudget::reportLocked() const {
    GateReport report;
    for (const auto& [client, entry] : clients_) {
        Holding& holding = report.addresses[clientText(client)];
        holding.connections += entry.connections;
        holding.bodies += entry.bodies;
        holding.bodiesInFiles += entry.bodiesInFiles;
        holding.memory += entry.memory + entry.bodyMemory;
        holding.disk += entry.disk;
        holding.sending += entry.sending;
        report.all.connections += entry.connections;
        report.all.bodies += entry.bodies;
        report.all.bodiesInFiles += entry.bodiesInFiles;
        report.all.memory += entry.memory + entry.bodyMemory;
        report.all.disk += entry.disk;
        report.all.sending += entry.sending;
    }
    report.admitted = admitted_;
    report.turnedAway = turnedAway_;
    return report;
}

GateReport ClientBudget::report() const {
    std::lock_guard lock(mutex_);
    return reportLocked();
}

// `holds` runs with the mutex held, so it must not call back into this budget, which would lock it
// again.
bool ClientBudget::await(const std::function<bool(const GateReport&)>& holds,
                         std::chrono::milliseconds within) const {
    // One deadline for the whole wait, so frequent changes cannot prolong it.
    const auto until = std::chrono::steady_clock::now() + within;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (holds(reportLocked())) return true;
        // The wait lets go of the mutex; a last look after the timeout catches a change that came
        // just at the deadline.
        if (changed_.wait_until(lock, until) == std::cv_status::timeout) return holds(reportLocked());
    }
}

}  // namespace service::http
