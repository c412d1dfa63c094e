/*
 * Decides whether a request may have its password hashed or checked now, and how many new members
 * a client network may still make. settle() counts a verdict as a failure under the mutex,
 * releases it while Passwords does the hashing, then locks again to take the try back if it was
 * right or never ran. The three tables share that mutex and live in memory under digests keyed by
 * random secrets, so their counts last no longer than the object.
 */
#include "service/Credentials.h"

#include <arpa/inet.h>
#include <sodium.h>

#include <algorithm>

#include "service/RequestBody.h"
#include "service/Service.h"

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

std::string hashingNetwork(std::string_view address) {
    // An IPv6 address is its /64 already, a mapped IPv4 one its IPv4 address.
    std::string client = clientNetwork(address);
    in_addr v4{};
    if (::inet_pton(AF_INET, client.c_str(), &v4) != 1) return client;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&v4.s_addr);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) +
           ".0/24";
}

std::array<unsigned char, 16> recordKey(std::string_view text, const std::array<unsigned char, 32>& secret) {
    std::array<unsigned char, 16> key{};
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), secret.data(), secret.size());
    return key;
}

std::array<unsigned char, 32> recordSecret() {
    std::array<unsigned char, 32> secret{};
    randombytes_buf(secret.data(), secret.size());
    return secret;
}

Credentials::Credentials(const Config& config)
    : config_(config),
      subjects_(static_cast<size_t>(config.limitRecords)),
      clients_(static_cast<size_t>(config.limitRecords)),
      newMembers_(static_cast<size_t>(config.limitRecords)) {}

int64_t Credentials::wait(const Failures* failures, int threshold, int64_t now) const {
    if (!failures || failures->count < threshold) return 0;
    // With a threshold of 5 and a cap of 300, the 5th failure costs 1 s, the 6th 2 s, the 13th 256
    // s and the 14th 300 s. Stopping at 20 doublings keeps the shift in range however high the
    // count climbs.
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
    // A right password may have erased the entry, and another try made it anew, while this one was
    // hashing, so the count can already be 0.
    if (failures.count > 0) --failures.count;
    // Nothing else was counted meanwhile: the try leaves no trace.
    if (failures.last == now && failures.count == before.count) failures.last = before.last;
}

// The same test by which failed() starts a count over, so dropping such an entry loses nothing.
bool Credentials::forgotten(const Failures& failures, int64_t now) const {
    return now - failures.last > 2 * config_.loginDelayCap;
}

std::optional<std::string> Credentials::settle(Passwords& passwords, const PasswordWork& needed,
                                               const std::string& peer) {
    const std::string client = clientNetwork(peer);
    const std::string network = hashingNetwork(peer);
    // A new hash cannot be wrong, so nothing is counted and only a missing turn refuses it.
    if (needed.kind == PasswordWork::Kind::Hash) {
        if (!passwords.prepare(needed, network)) return kBusy;
        return std::nullopt;
    }
    const int64_t now = config_.now();
    const auto subjectKey = subjects_.key(client + '\n' + needed.subject);
    const auto clientKey = clients_.key(client);
    const auto stale = [&](const Failures& failures) { return forgotten(failures, now); };
    Failures subjectBefore, clientBefore;
    {
        std::lock_guard lock(mutex_);
        const int64_t longest =
            std::max(wait(subjects_.find(subjectKey), config_.loginFailures, now),
                     wait(client.empty() ? nullptr : clients_.find(clientKey), config_.clientFailures, now));
        // Returning before failed() means a try refused during the wait neither raises the count
        // nor lengthens the delay.
        if (longest > 0) return waitMessage(needed.subject, longest);
        Failures& counted = subjects_.at(subjectKey, stale);
        // A copy, because the entry may change or go once the lock is released; takeBack()
        // compares against it.
        subjectBefore = counted;
        failed(counted, now);
        // Requests of unknown address would otherwise share one count and hold each other up.
        if (!client.empty()) {
            Failures& fromClient = clients_.at(clientKey, stale);
            clientBefore = fromClient;
            failed(fromClient, now);
        }
    }
    auto takeBackTry = [&](bool clearSubject) {
        std::lock_guard lock(mutex_);
        // Looked up again by key: a reference kept from before the hashing could point to an entry
        // erased since.
        if (Failures* subject = subjects_.find(subjectKey)) {
            if (clearSubject) {
                subjects_.erase(subjectKey);
            } else {
                takeBack(*subject, subjectBefore, now);
            }
        }
        // Only this one try is given back here, so a right password does not wipe the address's
        // failures against other subjects.
        if (Failures* address = client.empty() ? nullptr : clients_.find(clientKey))
            takeBack(*address, clientBefore, now);
    };
    // The failure counted above stands, so an overlong password still brings its sender closer to
    // a delay.
    if (characters(needed.password) > kLongestPassword) {
        passwords.prepareVerdict(needed, false);
        return std::nullopt;
    }
    if (!passwords.prepare(needed, network)) {
        takeBackTry(false);
        return kBusy;
    }
    // A missing verdict leaves the try counted as wrong. None is returned for a wrong password
    // too: it means only that the request was not refused, and the verdict stays with Passwords.
    if (passwords.preparedVerdict(needed).value_or(false)) takeBackTry(true);
    return std::nullopt;
}

bool Credentials::mayAddMember(const std::string& peer) {
    if (peer.empty()) return true;
    const int64_t now = config_.now();
    std::lock_guard lock(mutex_);
    // find() rather than at(), so that merely asking makes no entry and pushes none out.
    std::vector<int64_t>* times = newMembers_.find(newMembers_.key(clientNetwork(peer)));
    if (!times) return true;
    std::erase_if(*times, [&](int64_t made) { return now - made >= 3600; });
    return static_cast<int>(times->size()) < config_.membersPerClientHour;
}

void Credentials::memberAdded(const std::string& peer) {
    if (peer.empty()) return;
    const int64_t now = config_.now();
    std::lock_guard lock(mutex_);
    // Times are appended, so once the last is an hour old the whole entry can go.
    auto& times = newMembers_.at(newMembers_.key(clientNetwork(peer)),
                                 [&](const auto& made) { return made.empty() || now - made.back() >= 3600; });
    std::erase_if(times, [&](int64_t made) { return now - made >= 3600; });
    times.push_back(now);
}

size_t Credentials::records() {
    std::lock_guard lock(mutex_);
    return subjects_.size() + clients_.size() + newMembers_.size();
}

}  // namespace service
