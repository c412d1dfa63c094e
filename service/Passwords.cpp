/*
 * Hashes and checks passwords with libsodium, lets only a few of these slow computations run at
 * once, and derives keyed digests and access keys from a secret. While a request is active on a
 * thread, hash and the checks do no slow work themselves: they look for a prepared result and
 * throw Needed when there is none. prepare then does that work in a slot of the queue and keeps
 * the result, so the same call succeeds when made again on the same thread. Outside a request the
 * work is done at once, after an unbounded wait for a slot.
 */
#include "service/Passwords.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "service/RequestContext.h"

namespace service {

std::string hex(const unsigned char* bytes, size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += kHex[bytes[i] >> 4];
        out += kHex[bytes[i] & 15];
    }
    return out;
}

namespace {

// The password work prepared for the request this thread serves.
struct Prepared {
    bool active = false;                        // a request is being served
    std::map<std::string, bool> verdicts;       // hash + '\n' + password -> match
    std::map<std::string, std::string> hashes;  // password -> its new hash
    std::chrono::microseconds delay{0};         // how long its answer is held back
};
// One per thread, so a result is found only by the thread that prepared it, and no lock is needed.
thread_local Prepared prepared;

// The hash strings libsodium makes hold no newline, so the first one marks where the password
// begins and two different pairs cannot share a key.
std::string verdictKey(const std::string& hash, std::string_view password) {
    return hash + '\n' + std::string(password);
}

}  // namespace

Passwords::Passwords(std::string secret, unsigned long long ops, size_t mem, const Turns& turns)
    : secret_(std::move(secret)), ops_(ops), mem_(mem), turns_(turns) {
    randombytes_buf(cacheKey_.data(), cacheKey_.size());
    unsigned char unguessable[32];
    randombytes_buf(unguessable, sizeof unguessable);
    // Making the stand-in takes what a check takes: the first time an answer to a name no one has waits.
    const auto started = Clock::now();
    standIn_ = hashNow(hex(unguessable, sizeof unguessable));
    noteCheckTime(Clock::now() - started);
    slowWork_ = 0;
}

// Starts from nothing, so one request cannot see another's results. A second Request on the same
// thread would wipe the first one's.
Passwords::Request::Request() {
    prepared = Prepared{};
    prepared.active = true;
}

// Clears the passwords and verdicts kept for the request and ends the mode in which missing work
// throws.
Passwords::Request::~Request() {
    prepared = Prepared{};
}

// slots_ copies free_, so free_ must be declared before it in the class. At least one slot is kept
// even when 0 is asked for, since otherwise nobody would ever be admitted.
Passwords::Queue::Queue(const Turns& turns)
    : free_(std::max(1, turns.concurrent)),
      slots_(free_),
      waitingLimit_(std::max(0, turns.waiting)),
      perNetwork_(std::max(0, turns.perNetwork)),
      deadline_(turns.deadline) {}

// Returns true once a slot is taken, which leave must give back. A bounded caller may be refused
// at once, turned away later or run out of time; an unbounded one waits until it is admitted. A
// free slot is taken directly only when nobody is waiting, so a newcomer cannot overtake.
bool Passwords::Queue::join(const std::string& network, bool bounded) {
    std::unique_lock lock(mutex_);
    if (free_ > 0 && order_.empty()) {
        --free_;
        return true;
    }
    if (bounded) {
        if (!placeFor(network)) return false;
        if (waiting_ >= waitingLimit_) makeRoom();
    }
    // The ticket lives on this stack while the queue holds a pointer to it, so it must be out of
    // its line before join returns: admit, makeRoom and drop each remove it.
    Ticket ticket{bounded};
    Line& line = lines_[network];
    // A network stands in order_ exactly once while its line has tickets, and an empty line is
    // erased from both.
    if (line.tickets.empty()) order_.push_back(network);
    line.tickets.push_back(&ticket);
    if (bounded) {
        ++line.bounded;
        ++waiting_;
    }
    const auto given = [&] { return ticket.admitted || ticket.turnedAway; };
    if (!bounded) {
        changed_.wait(lock, given);
    } else if (!changed_.wait_for(lock, deadline_, given)) {
        // Its time is up before its turn came: it leaves its place to the others.
        drop(network, &ticket);
        return false;
    }
    return ticket.admitted;
}

int Passwords::Queue::held(const std::string& network) const {
    const auto found = lines_.find(network);
    return found == lines_.end() ? 0 : found->second.bounded;
}

std::map<std::string, Passwords::Queue::Line>::const_iterator Passwords::Queue::fullest() const {
    auto most = lines_.end();
    for (auto it = lines_.begin(); it != lines_.end(); ++it) {
        // Only a larger count replaces the choice, so among equals the first network in map order
        // is taken.
        if (most == lines_.end() || it->second.bounded > most->second.bounded) most = it;
    }
    return most;
}

bool Passwords::Queue::placeFor(const std::string& network) const {
    const int mine = held(network);
    // A network's flood waits behind itself, in as many places as it may hold.
    if (mine >= perNetwork_) return false;
    if (waiting_ < waitingLimit_) return true;
    // Only a network that would still hold more places than this one gives one up: no network keeps
    // another out, and none is turned away for one that has as many.
    const auto most = fullest();
    // With 2 places held here, a network holding 4 gives one up, but one holding 3 does not, as
    // the two would merely swap counts.
    return most != lines_.end() && most->second.bounded > mine + 1;
}

// Needs the lock, and a placeFor that has just said yes on a full queue, so the fullest network
// exists and holds at least two bounded tickets.
void Passwords::Queue::makeRoom() {
    const auto most = lines_.find(fullest()->first);
    Line& line = most->second;
    // Walks from the back, so the newest bounded ticket goes and those that waited longer stay.
    // Unbounded tickets are passed over, which is why an unbounded join always ends with a slot.
    for (auto it = line.tickets.rbegin(); it != line.tickets.rend(); ++it) {
        if (!(*it)->bounded) continue;
        (*it)->turnedAway = true;
        // std::next(it).base() is the forward iterator to the element it stands on. The erase
        // invalidates it, so the loop has to end here.
        line.tickets.erase(std::next(it).base());
        --line.bounded;
        --waiting_;
        break;
    }
    if (line.tickets.empty()) {
        std::erase(order_, most->first);
        lines_.erase(most);
    }
    // All waiters share one condition variable, so all are woken and each looks at its own ticket.
    changed_.notify_all();
}

// For bounded tickets still in their line, with the lock held; the counts would go wrong for any
// other.
void Passwords::Queue::drop(const std::string& network, Ticket* ticket) {
    const auto found = lines_.find(network);
    Line& line = found->second;
    std::erase(line.tickets, ticket);
    --line.bounded;
    --waiting_;
    if (line.tickets.empty()) {
        std::erase(order_, network);
        lines_.erase(found);
    }
}

// Estimates the wait in units of one check without joining, and gives none where a bounded join
// would be refused.
std::optional<double> Passwords::Queue::wait(const std::string& network) const {
    std::lock_guard lock(mutex_);
    if (free_ > 0 && order_.empty()) return 0.0;
    if (!placeFor(network)) return std::nullopt;
    // Its network's requests go before it, and of each other network as many as its own would hold.
    const auto own = lines_.find(network);
    const size_t mine = own == lines_.end() ? 0 : own->second.tickets.size();
    size_t ahead = mine;
    for (const auto& [other, line] : lines_) {
        if (other != network) ahead += std::min(line.tickets.size(), mine + 1);
    }
    // They share the slots, and the first slot comes free halfway through a check, as a rule.
    return (static_cast<double>(ahead) + 1.0) / slots_;
}

void Passwords::Queue::leave() {
    std::lock_guard lock(mutex_);
    // The slot is freed and handed on under one lock, so no newcomer can take it in between.
    ++free_;
    admit();
}

// Serves networks in turn, one ticket each: with three tickets from A and one from B, and A in
// front, the order is A, B, A, A. The caller holds the lock.
void Passwords::Queue::admit() {
    bool admitted = false;
    while (free_ > 0 && !order_.empty()) {
        const std::string network = std::move(order_.front());
        order_.pop_front();
        const auto found = lines_.find(network);
        Line& line = found->second;
        Ticket* ticket = line.tickets.front();
        line.tickets.pop_front();
        if (ticket->bounded) {
            --line.bounded;
            --waiting_;
        }
        ticket->admitted = true;
        --free_;
        admitted = true;
        // The network waits again behind every other one that waits.
        if (line.tickets.empty()) {
            lines_.erase(found);
        } else {
            order_.push_back(network);
        }
    }
    if (admitted) changed_.notify_all();
}

int Passwords::Queue::waiting() const {
    std::lock_guard lock(mutex_);
    return waiting_;
}

Passwords::Slot::Slot(const Passwords& owner, const std::string& network, bool bounded)
    : owner_(owner), taken_(owner.turns_.join(network, bounded)) {}

// A slot that was refused was never counted as taken, so giving it back would let too many checks
// run.
Passwords::Slot::~Slot() {
    if (taken_) owner_.turns_.leave();
}

int Passwords::waiting() const {
    return turns_.waiting();
}

// A ring: once kCheckTimes times are kept, each new one overwrites the oldest.
void Passwords::noteCheckTime(Clock::duration taken) {
    std::lock_guard lock(timesMutex_);
    checkTimes_[nextCheckTime_] = taken;
    nextCheckTime_ = (nextCheckTime_ + 1) % kCheckTimes;
    checkTimesKept_ = std::min(checkTimesKept_ + 1, kCheckTimes);
}

Passwords::Clock::duration Passwords::drawCheckTime() const {
    std::lock_guard lock(timesMutex_);
    // The constructor records one time before any request, so the draw always lands on a recorded
    // entry.
    return checkTimes_[randombytes_uniform(static_cast<uint32_t>(checkTimesKept_))];
}

std::vector<Passwords::Clock::duration> Passwords::checkTimes() const {
    std::lock_guard lock(timesMutex_);
    return {checkTimes_.begin(), checkTimes_.begin() + static_cast<std::ptrdiff_t>(checkTimesKept_)};
}

// Waits for its slots one after another and keeps them until destroyed. Asking for more than exist
// would never finish, as it gives none back meanwhile.
Passwords::Hold::Hold(const Passwords& owner, int slots) {
    for (int i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Slot>(owner, "", false));
}

Passwords::Hold::~Hold() = default;

std::unique_ptr<Passwords::Hold> Passwords::hold(int slots) {
    return std::make_unique<Hold>(*this, slots);
}

// The string returned carries its own salt and cost settings, so hashing one password twice gives
// different texts and a check needs nothing else.
std::string Passwords::hashNow(std::string_view password) const {
    ++slowWork_;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), ops_, mem_) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return out;
}

bool Passwords::checkNow(const std::string& hash, std::string_view password) const {
    ++slowWork_;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string Passwords::hash(std::string_view password) const {
    if (const auto it = prepared.hashes.find(std::string(password)); it != prepared.hashes.end())
        return it->second;
    // Ends the call so that the slow work can be done by prepare; code that runs before this point
    // in a request is run again on the next try.
    if (prepared.active) throw Needed{Needed::Kind::Hash, "", "", std::string(password)};
    Slot slot(*this, "", false);
    return hashNow(password);
}

// Covers the uid and the stored hash as well as the password, so a new hash for the member makes
// the remembered digest stop matching.
Passwords::Digest Passwords::digest(int64_t uid, const std::string& hash, std::string_view password) const {
    Digest out{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, cacheKey_.data(), cacheKey_.size(), out.size());
    const std::string head = std::to_string(uid) + '\n' + hash + '\n';
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(head.data()), head.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()),
                              password.size());
    crypto_generichash_final(&state, out.data(), out.size());
    return out;
}

bool Passwords::remembered(int64_t uid, const std::string& hash, std::string_view password) {
    const Digest given = digest(uid, hash, password);
    std::lock_guard lock(mutex_);
    auto it = verified_.find(uid);
    // Compared in constant time, so the duration does not tell how many bytes agree.
    return it != verified_.end() && sodium_memcmp(it->second.data(), given.data(), given.size()) == 0;
}

bool Passwords::slowCheck(const std::string& subject, const std::string& hash,
                          std::string_view password) const {
    if (const auto it = prepared.verdicts.find(verdictKey(hash, password)); it != prepared.verdicts.end())
        return it->second;
    if (prepared.active) throw Needed{Needed::Kind::Verdict, subject, hash, std::string(password)};
    Slot slot(*this, "", false);
    return checkNow(hash, password);
}

bool Passwords::check(const std::string& subject, const std::string& hash, std::string_view password) const {
    return slowCheck(subject, hash, password);
}

// The outcome is thrown away, and the answer is false even on a match. The "?" keeps a name made
// of digits apart from the subject of a real uid.
bool Passwords::verifyUnknown(std::string_view name, std::string_view password) {
    slowCheck("member:?" + std::string(name), standIn_, password);
    return false;
}

// A password checked once is recognised later by its fast digest, one per member. A wrong password
// is not remembered and leaves the earlier digest in place.
bool Passwords::verify(int64_t uid, const std::string& hash, std::string_view password) {
    if (remembered(uid, hash, password)) return true;
    if (!slowCheck("member:" + std::to_string(uid), hash, password)) return false;
    const Digest given = digest(uid, hash, password);
    std::lock_guard lock(mutex_);
    verified_[uid] = given;
    return true;
}

// Returns false only when the queue has no turn to give; a wrong password is still true, with the
// verdict kept for the repeated call.
bool Passwords::prepare(const Needed& needed, const std::string& network) {
    if (needed.kind == Needed::Kind::Hash) {
        if (prepared.hashes.count(needed.password)) return true;
        Slot slot(*this, network, true);
        if (!slot.taken()) return false;
        prepared.hashes[needed.password] = hashNow(needed.password);
        return true;
    }
    const std::string key = verdictKey(needed.hash, needed.password);
    if (prepared.verdicts.count(key)) return true;
    if (needed.hash == standIn_) {
        // A name no one has costs no hash, and takes no place of those who wait for one: its answer is
        // held back, on no thread, as long as a member's check would take now (a check's time of late,
        // and the wait for its turn), and it is refused as busy when a member's check would be.
        const std::optional<double> wait = turns_.wait(network);
        if (!wait) return false;
        prepared.verdicts[key] = false;
        // A drawn time of 200 ms and a wait of 2.5 give 700 ms. Nothing sleeps here: the delay is
        // only recorded, and the longest one counts when there are several.
        const auto held = std::chrono::duration<double, std::micro>(drawCheckTime()) * (1.0 + *wait);
        prepared.delay = std::max(prepared.delay, std::chrono::ceil<std::chrono::microseconds>(held));
        return true;
    }
    Slot slot(*this, network, true);
    if (!slot.taken()) return false;
    const auto started = Clock::now();
    prepared.verdicts[key] = checkNow(needed.hash, needed.password);
    noteCheckTime(Clock::now() - started);
    return true;
}

void Passwords::prepareVerdict(const Needed& needed, bool verdict) {
    prepared.verdicts[verdictKey(needed.hash, needed.password)] = verdict;
}

std::optional<bool> Passwords::preparedVerdict(const Needed& needed) const {
    const auto it = prepared.verdicts.find(verdictKey(needed.hash, needed.password));
    if (it == prepared.verdicts.end()) return std::nullopt;
    return it->second;
}

std::chrono::microseconds Passwords::preparedDelay() const {
    return prepared.delay;
}

// The key is computed from the uid, the stored password and the key generation, so a change to any
// of them ends the old key. A generation of 0 is left out of the message.
std::string Passwords::accessKey(const Member& member) const {
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    std::string message = std::to_string(member.uid) + ':' + member.password;
    if (member.keyGen != 0) message += ':' + std::to_string(member.keyGen);
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret_.data()),
                                secret_.size());
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    crypto_auth_hmacsha256_final(&state, mac);
    return "k1." + hex(mac, sizeof mac);
}

// Uses the lasting secret and not the random cache key, so the same text gives the same digest as
// long as the secret stays. Only as much of a long secret as the hash accepts as a key is used.
std::string Passwords::keyedDigest(std::string_view text) const {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char*>(secret_.data()),
                       std::min<size_t>(secret_.size(), crypto_generichash_KEYBYTES_MAX));
    return hex(out, sizeof out);
}

bool Passwords::isAccessKey(const Member& member, std::string_view given) const {
    const std::string key = accessKey(member);
    // The lengths must match first, since the comparison reads key.size() bytes from both.
    return given.size() == key.size() && sodium_memcmp(given.data(), key.data(), key.size()) == 0;
}

}  // namespace service
