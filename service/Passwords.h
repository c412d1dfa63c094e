#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "service/Credentials.h"
namespace service {

struct Member;

// Password hashes (Argon2id), the cache that spares a repeated check the deliberately slow hash, and
// the members' access keys.
//
// No request hashes under the store lock. While a Request lives on a thread, hash(), verify() and
// check() there take the work prepared for that request and throw Needed for anything else; the
// request's caller then prepares it outside the lock (Credentials::settle) and runs the request again.
// Elsewhere (seeding) they hash as they are asked, from any number of threads.
class Passwords {
  public:
    using Clock = std::chrono::steady_clock;
    // How the hashing is shared: at most `concurrent` hashes run at once (each takes the hashing's
    // memory); at most `waiting` requests wait for their turn, `perNetwork` of them of one client
    // network, each at most `deadline` (others are not served: see prepare()).
    struct Turns {
        int concurrent = 2;
        int waiting = 14;
        int perNetwork = 4;
        std::chrono::milliseconds deadline{10000};
    };
    Passwords(std::string secret, unsigned long long ops, size_t mem, const Turns& turns);

    // Thrown for the password work a request needs and that was not prepared for it.
    using Needed = PasswordWork;
    // The work of the request served by the constructing thread; forgotten at destruction.
    class Request {
      public:
        Request();
        ~Request();
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
    };

    std::string hash(std::string_view password) const;
    // Test tooling: the slow checks and hashes done so far.
    int64_t slowWork() const { return slowWork_.load(); }
    // Test tooling: requests waiting for their turn to hash now.
    int waiting() const;
    // Test tooling: the times the last checks of passwords took (see preparedDelay()).
    std::vector<Clock::duration> checkTimes() const;
    // Test tooling: while it lives, `slots` hashing slots are taken (each as soon as it is free), so
    // every hash asked for meanwhile waits for its turn or is refused as it would be under load.
    class Hold;
    std::unique_ptr<Hold> hold(int slots);
    // True when `password` matches `hash`. A match is remembered per member as a keyed digest of the
    // password and the hash, so the next check with the same password costs a digest; a changed hash
    // no longer matches what was remembered.
    bool verify(int64_t uid, const std::string& hash, std::string_view password);
    // The check of a password given for a name no member has: counted against the name as a member's
    // wrong password is, and answered after the time a member's check takes, without hashing (see
    // prepare()). Always false.
    bool verifyUnknown(std::string_view name, std::string_view password);
    // The same check without a member (a micro post's management password, `subject` naming the post);
    // nothing remembered.
    bool check(const std::string& subject, const std::string& hash, std::string_view password) const;
    // The hash that stands in for a member's when a name no one has is given (made at start, of a
    // password no one knows), for checks of that kind outside the members too (see Provider). No check
    // against it is hashed (see prepare()).
    const std::string& standInHash() const { return standIn_; }
    // True when `password` is what was last verified for the member (no hashing).
    bool remembered(int64_t uid, const std::string& hash, std::string_view password);

    // ---- the work of the request this thread serves, done before it takes the store lock
    // Hashes what `needed` asks for (the verdict, or the new hash) for a request of client network
    // `network` (see hashingNetwork) and keeps it for the request. False, with nothing done, when no
    // turn to hash is given: `perNetwork` requests of the network already wait, or `waiting` in all and
    // none of another network that holds more of the places, or the deadline passed first.
    // A check against the stand-in hash (a name no one has) is not hashed: its verdict is kept at once
    // and the request's answer is to wait a time drawn from those the last checks took, longer by the
    // wait for a turn a member's check would have now (preparedDelay()); it is refused as a member's
    // check would be at that moment.
    bool prepare(const Needed& needed, const std::string& network);
    // Keeps a verdict known without hashing.
    void prepareVerdict(const Needed& needed, bool verdict);
    std::optional<bool> preparedVerdict(const Needed& needed) const;
    // How long the request's answer is to be held back (see prepare()); zero for most.
    std::chrono::microseconds preparedDelay() const;

    // "k1." and a hex HMAC-SHA256 of the member id, its password hash and its key generation under the
    // service's secret: a new password or a logout renews it.
    std::string accessKey(const Member& member) const;
    bool isAccessKey(const Member& member, std::string_view given) const;
    // A hex keyed digest (BLAKE2b under the service's secret) of a secret the store keeps only so:
    // codes, session ids, reset cookies. The same text gives the same digest across restarts.
    std::string keyedDigest(std::string_view text) const;

  private:
    using Digest = std::array<unsigned char, 32>;
    Digest digest(int64_t uid, const std::string& hash, std::string_view password) const;
    std::string secret_;
    std::array<unsigned char, 32> cacheKey_{};
    unsigned long long ops_;
    size_t mem_;
    std::string standIn_;  // the hash a password of an unknown name is checked against
    // A hashing slot for the calling thread, asked for on behalf of `network` (a client network, "" for
    // the service's own work). Waits for its turn: the slots go round the networks that wait, one at a
    // time, each network's requests in the order they came. When `bounded`, gives none (taken() false)
    // when its network, or all together, have their most waiting and none can be turned away in its
    // favour, or when its deadline passes first (see Queue::join).
    class Slot {
      public:
        Slot(const Passwords& owner, const std::string& network, bool bounded);
        ~Slot();
        bool taken() const { return taken_; }

      private:
        const Passwords& owner_;
        bool taken_ = false;
    };
    // The hashing slots and the requests waiting for one, by client network.
    class Queue {
      public:
        explicit Queue(const Turns& turns);
        // Waits for a slot; false when none is given (see Slot).
        bool join(const std::string& network, bool bounded);
        void leave();
        int waiting() const;
        // Whether a bounded request of `network` would be given a slot, or a place to wait for one, now
        // (none when not), and how long it would wait for its slot, in the time of a check.
        std::optional<double> wait(const std::string& network) const;

      private:
        struct Ticket {
            bool bounded;
            bool admitted = false;
            bool turnedAway = false;
        };
        struct Line {
            std::deque<Ticket*> tickets;  // oldest first
            int bounded = 0;              // of those, the ones that count against the limit
        };
        // Whether a bounded request of `network` may wait: its network has a place left, and so do all
        // together or another network holds at least two more than `network` would (the one turned away
        // by makeRoom). Under mutex_.
        bool placeFor(const std::string& network) const;
        // The line of the network with the most waiting (lines_.end() when none waits).
        std::map<std::string, Line>::const_iterator fullest() const;
        int held(const std::string& network) const;
        // Makes room for one more request by turning away the newest bounded request of the network
        // with the most waiting (placeFor having said it may).
        void makeRoom();
        // Takes a ticket out of its network's line (its deadline passed).
        void drop(const std::string& network, Ticket* ticket);
        // Gives the free slots out, one network after the other. Under mutex_.
        void admit();
        mutable std::mutex mutex_;
        std::condition_variable changed_;
        int free_;
        const int slots_, waitingLimit_, perNetwork_;
        const std::chrono::milliseconds deadline_;
        int waiting_ = 0;  // bounded tickets waiting
        std::map<std::string, Line> lines_;
        std::deque<std::string> order_;  // the networks of lines_, the next to be served first
    };
    std::string hashNow(std::string_view password) const;
    bool checkNow(const std::string& hash, std::string_view password) const;
    // The verdict prepared for this thread's request, or the check done now outside a request.
    bool slowCheck(const std::string& subject, const std::string& hash, std::string_view password) const;
    // The times the last checks took, which an answer to a name no one has waits.
    void noteCheckTime(Clock::duration taken);
    Clock::duration drawCheckTime() const;
    std::mutex mutex_;
    std::map<int64_t, Digest> verified_;
    mutable Queue turns_;
    mutable std::atomic<int64_t> slowWork_{0};
    static constexpr size_t kCheckTimes = 64;
    mutable std::mutex timesMutex_;
    std::array<Clock::duration, kCheckTimes> checkTimes_{};
    size_t checkTimesKept_ = 0, nextCheckTime_ = 0;
};

class Passwords::Hold {
  public:
    Hold(const Passwords& owner, int slots);
    ~Hold();

  private:
    std::vector<std::unique_ptr<Slot>> slots_;
};

// Lower-case hexadecimal digits of `size` bytes.
std::string hex(const unsigned char* bytes, size_t size);

}  // namespace service
