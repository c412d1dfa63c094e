#include "service/Credentials.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>

#include "service/Service.h"
#include "service/Wire.h"

namespace service {

namespace {

// No password the service keeps is longer: members' are 6-18 characters, micro posts' 4-16. A longer
// one is wrong without hashing (an access key, 67 characters, is checked apart, by its digest).
constexpr size_t kLongestPassword = 18;

std::string waitMessage(const std::string& subject, int64_t seconds) {
    const bool login = subject.rfind("member:", 0) == 0 || subject.rfind("provider:", 0) == 0;
    return std::string(login ? "登录失败次数过多，请" : "管理密码错误次数过多，请") +
           std::to_string(seconds) + "秒后再试";
}

}  // namespace

std::string clientNetwork(const std::string& address) {
    in6_addr v6{};
    if (address.find(':') == std::string::npos || ::inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return address;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
        char text[INET_ADDRSTRLEN];
        ::inet_ntop(AF_INET, v6.s6_addr + 12, text, sizeof text);
        return text;
    }
    std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
    char text[INET6_ADDRSTRLEN];
    ::inet_ntop(AF_INET6, &v6, text, sizeof text);
    return std::string(text) + "/64";
}

Credentials::Credentials(const Config& config) : config_(config) {}

int64_t Credentials::wait(const Failures* failures, int threshold, int64_t now) const {
    if (!failures || failures->count < threshold) return 0;
    const int doublings = std::min(failures->count - threshold, 20);
    const int64_t delay = std::min<int64_t>(int64_t{1} << doublings, config_.loginDelayCap);
    return std::max<int64_t>(0, failures->last + delay - now);
}

void Credentials::failed(Failures& failures, int64_t now) {
    // A quiet spell of the longest delay and more forgets earlier failures.
    if (failures.count > 0 && now - failures.last > 2 * config_.loginDelayCap) failures.count = 0;
    ++failures.count;
    failures.last = now;
}

void Credentials::takeBack(Failures& failures, const Failures& before, int64_t now) {
    if (failures.count > 0) --failures.count;
    // Nothing else was counted meanwhile: the try leaves no trace.
    if (failures.last == now && failures.count == before.count) failures.last = before.last;
}

void Credentials::sweep(int64_t now) {
    if (subjects_.size() + clients_.size() < sweepAt_) return;
    const int64_t forgotten = 2 * config_.loginDelayCap;
    for (auto it = subjects_.begin(); it != subjects_.end();)
        it = now - it->second.last > forgotten ? subjects_.erase(it) : std::next(it);
    for (auto it = clients_.begin(); it != clients_.end();)
        it = now - it->second.last > forgotten ? clients_.erase(it) : std::next(it);
    sweepAt_ = std::max<size_t>(4096, 2 * (subjects_.size() + clients_.size()));
}

std::optional<std::string> Credentials::settle(Passwords& passwords, const PasswordWork& needed,
                                               const std::string& peer) {
    const std::string client = clientNetwork(peer);
    if (needed.kind == PasswordWork::Kind::Hash) {
        if (!passwords.prepare(needed, client)) return kBusy;
        return std::nullopt;
    }
    const int64_t now = config_.now();
    const auto key = std::make_pair(needed.subject, client);
    Failures subjectBefore, clientBefore;
    {
        std::lock_guard lock(mutex_);
        const auto subject = subjects_.find(key);
        const auto address = client.empty() ? clients_.end() : clients_.find(client);
        const int64_t longest = std::max(
            wait(subject == subjects_.end() ? nullptr : &subject->second, config_.loginFailures, now),
            wait(address == clients_.end() ? nullptr : &address->second, config_.clientFailures, now));
        if (longest > 0) return waitMessage(needed.subject, longest);
        sweep(now);
        Failures& counted = subjects_[key];
        subjectBefore = counted;
        failed(counted, now);
        if (!client.empty()) {
            Failures& fromClient = clients_[client];
            clientBefore = fromClient;
            failed(fromClient, now);
        }
    }
    auto takeBackTry = [&](bool clearSubject) {
        std::lock_guard lock(mutex_);
        if (const auto subject = subjects_.find(key); subject != subjects_.end()) {
            if (clearSubject) {
                subjects_.erase(subject);
            } else {
                takeBack(subject->second, subjectBefore, now);
            }
        }
        if (const auto address = clients_.find(client); !client.empty() && address != clients_.end())
            takeBack(address->second, clientBefore, now);
    };
    if (characters(needed.password) > kLongestPassword) {
        passwords.prepareVerdict(needed, false);
        return std::nullopt;
    }
    if (!passwords.prepare(needed, client)) {
        takeBackTry(false);
        return kBusy;
    }
    if (passwords.preparedVerdict(needed).value_or(false)) takeBackTry(true);
    return std::nullopt;
}

bool Credentials::mayAddMember(const std::string& peer) {
    if (peer.empty()) return true;
    const int64_t now = config_.now();
    std::lock_guard lock(mutex_);
    const auto found = newMembers_.find(clientNetwork(peer));
    if (found == newMembers_.end()) return true;
    std::erase_if(found->second, [&](int64_t made) { return now - made >= 3600; });
    return static_cast<int>(found->second.size()) < config_.membersPerClientHour;
}

void Credentials::memberAdded(const std::string& peer) {
    if (peer.empty()) return;
    const int64_t now = config_.now();
    std::lock_guard lock(mutex_);
    if (newMembers_.size() >= newMembersSweepAt_) {
        std::erase_if(newMembers_, [&](const auto& entry) {
            return entry.second.empty() || now - entry.second.back() >= 3600;
        });
        newMembersSweepAt_ = std::max<size_t>(4096, 2 * newMembers_.size());
    }
    newMembers_[clientNetwork(peer)].push_back(now);
}

}  // namespace service
