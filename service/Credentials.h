#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "service/Allowances.h"
#include "service/Config.h"

namespace service {

class Passwords;

// The password work a request needs and that was not prepared for it (see Passwords).
struct PasswordWork {
    enum class Kind { Verdict, Hash };
    Kind kind = Kind::Hash;
    // Whose password a verdict is about ("member:<uid>", "simple_job:<id>", an outside account's
    // "provider:<provider>:<id>"); "" for a new hash.
    std::string subject;
    std::string hash;  // the stored hash a verdict is checked against
    std::string password;
};

// What a limit remembers of each key it counts (an account, a client address): kept under a keyed
// digest of the key, so that an entry takes the same memory whatever the key's length, and at most
// `limit` entries. When a new key finds them all taken, the entries `stale` says no longer hold
// anyone up are forgotten, and then, while more than three quarters are left, those used longest ago.
// Not thread-safe: its owner keeps it under a lock.
template <class Value>
class Records {
  public:
    using Key = std::array<unsigned char, 16>;
    explicit Records(size_t limit);
    Key key(std::string_view text) const;
    Value* find(const Key& key);
    // The entry of `key`, made when missing; marked as the one used last.
    Value& at(const Key& key, const std::function<bool(const Value&)>& stale);
    void erase(const Key& key) { entries_.erase(key); }
    size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        Value value;
        uint64_t used = 0;  // when it was used last, in uses of the records
    };
    size_t limit_;
    uint64_t uses_ = 0;
    std::array<unsigned char, 32> secret_{};
    std::map<Key, Entry> entries_;
};

// The network whose requests take turns at the password hashing: an IPv4 address's /24
// ("192.0.2.0/24"), an IPv6 address's /64 ("2001:db8:1:2::/64"); a text that is neither as it is.
std::string hashingNetwork(std::string_view address);

// The keyed digest Records keeps `text` under, and a new random secret for it.
std::array<unsigned char, 16> recordKey(std::string_view text, const std::array<unsigned char, 32>& secret);
std::array<unsigned char, 32> recordSecret();

template <class Value>
Records<Value>::Records(size_t limit) : limit_(std::max<size_t>(limit, 4)), secret_(recordSecret()) {}

template <class Value>
typename Records<Value>::Key Records<Value>::key(std::string_view text) const {
    return recordKey(text, secret_);
}

template <class Value>
Value* Records<Value>::find(const Key& key) {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second.value;
}

template <class Value>
Value& Records<Value>::at(const Key& key, const std::function<bool(const Value&)>& stale) {
    if (entries_.size() >= limit_ && !entries_.count(key)) {
        std::erase_if(entries_, [&](const auto& entry) { return stale(entry.second.value); });
        if (entries_.size() > limit_ * 3 / 4) {
            std::vector<uint64_t> used;
            used.reserve(entries_.size());
            for (const auto& entry : entries_) used.push_back(entry.second.used);
            const size_t drop = entries_.size() - limit_ * 3 / 4;
            std::nth_element(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(drop - 1), used.end());
            const uint64_t before = used[drop - 1];
            size_t dropped = 0;
            std::erase_if(entries_,
                          [&](const auto& entry) { return entry.second.used <= before && dropped++ < drop; });
        }
    }
    Entry& entry = entries_[key];
    entry.used = ++uses_;
    return entry.value;
}

// The password work a request was found to need under the store lock, done outside it, the limits on
// wrong passwords and those on new members.
//
// Every wrong password counts against its subject (a member, a micro post) from the client address
// that sent it, and against that address over all subjects: after Config::loginFailures wrong ones of
// a subject from one address (Config::clientFailures of one address) each further try must wait a
// delay that doubles with every failure, up to Config::loginDelayCap seconds, and is refused before
// any hashing until then. A try is counted before it is hashed, so tries sent side by side cannot pass
// the limit together; a right password takes its try back and clears its subject for that address. So
// a stranger's wrong passwords hold up the stranger, not the owner on an address of their own, and a
// remembered right password (Passwords::remembered) is never held up at all.
class Credentials {
  public:
    explicit Credentials(const Config& config);

    // The refusal of a request that finds no turn to hash.
    static constexpr const char* kBusy = "服务器繁忙，请稍后再试";

    // Does what `needed` asks for, for a request from `peer` (an IP address, "" when unknown): the
    // hash of a new password, or the verdict on a password offered, in the turn of the peer's network
    // (hashingNetwork). None, or the request's refusal: too soon after wrong passwords
    // ("登录失败次数过多，请3秒后再试" for a member or an outside account,
    // "管理密码错误次数过多，请3秒后再试" for a micro post), or no turn to hash (kBusy). A verdict against
    // the stand-in hash (a name no one has) is counted as any other and costs no hash (Passwords::prepare).
    std::optional<std::string> settle(Passwords& passwords, const PasswordWork& needed,
                                      const std::string& peer);

    // New members: whether one more may be made for a request from `peer` (Config::membersPerClientHour
    // in the last hour, by the service's clock), and that one was. Both are called under the store lock
    // by the request that makes the member, so no other request's member comes in between.
    bool mayAddMember(const std::string& peer);
    void memberAdded(const std::string& peer);

    // Test tooling: the entries the limits keep now (each of a fixed size).
    size_t records();

  private:
    struct Failures {
        int count = 0;
        int64_t last = 0;  // seconds, the service's clock
    };
    // Seconds still to wait, 0 when none.
    int64_t wait(const Failures* failures, int threshold, int64_t now) const;
    void failed(Failures& failures, int64_t now);
    // Takes back a try counted by failed() that turned out right (or was never made).
    static void takeBack(Failures& failures, const Failures& before, int64_t now);
    // True when the failures no longer hold anyone up.
    bool forgotten(const Failures& failures, int64_t now) const;

    const Config& config_;
    std::mutex mutex_;
    Records<Failures> subjects_;  // (subject, client)
    Records<Failures> clients_;
    Records<std::vector<int64_t>> newMembers_;  // client -> times of its members this hour
};

}  // namespace service
