#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// The client an IP address belongs to, as the limits count it: an IPv4 address as it is, an IPv6 one
// by its /64 network ("2001:db8:1:2::/64"), where one host has every address to choose from.
std::string clientNetwork(const std::string& address);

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
    // hash of a new password, or the verdict on a password offered. None, or the request's refusal:
    // too soon after wrong passwords ("登录失败次数过多，请3秒后再试" for a member or an outside
    // account, "管理密码错误次数过多，请3秒后再试" for a micro post), or too many hashes waiting (kBusy).
    std::optional<std::string> settle(Passwords& passwords, const PasswordWork& needed,
                                      const std::string& peer);

    // New members: whether one more may be made for a request from `peer` (Config::membersPerClientHour
    // in the last hour, by the service's clock), and that one was. Both are called under the store lock
    // by the request that makes the member, so no other request's member comes in between.
    bool mayAddMember(const std::string& peer);
    void memberAdded(const std::string& peer);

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
    // Forgets failures that no longer hold anyone up. Under mutex_.
    void sweep(int64_t now);

    const Config& config_;
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Failures> subjects_;  // (subject, client)
    std::map<std::string, Failures> clients_;
    size_t sweepAt_ = 4096;
    std::map<std::string, std::vector<int64_t>> newMembers_;  // client -> times of its members this hour
    size_t newMembersSweepAt_ = 4096;
};

}  // namespace service
