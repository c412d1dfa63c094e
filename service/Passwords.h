#pragma once
#include <array>
#include <atomic>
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
    // At most `concurrent` hashes run at once (each takes `mem` bytes); at most `waiting` requests wait
    // for their turn, shared among the client addresses (others are not served: see prepare()).
    Passwords(std::string secret, unsigned long long ops, size_t mem, int concurrent = 2, int waiting = 6);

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
    // Test tooling: while it lives, `slots` hashing slots are taken (each as soon as it is free), so
    // every hash asked for meanwhile waits for its turn or is refused as it would be under load.
    class Hold;
    std::unique_ptr<Hold> hold(int slots);
    // True when `password` matches `hash`. A match is remembered per member as a keyed digest of the
    // password and the hash, so the next check with the same password costs a digest; a changed hash
    // no longer matches what was remembered.
    bool verify(int64_t uid, const std::string& hash, std::string_view password);
    // The check of a password given for a name no member has: the same work as a member's (a hash
    // made at start stands in for the member's), counted against the name as a member's wrong password
    // is. Always false.
    bool verifyUnknown(std::string_view name, std::string_view password);
    // The same check without a member (a micro post's management password, `subject` naming the post);
    // nothing remembered.
    bool check(const std::string& subject, const std::string& hash, std::string_view password) const;
    // The hash a password given for a name no one has is checked against (made at start, of a password
    // no one knows), for checks of that kind outside the members (see Provider).
    const std::string& standInHash() const { return standIn_; }
    // True when `password` is what was last verified for the member (no hashing).
    bool remembered(int64_t uid, const std::string& hash, std::string_view password);

    // ---- the work of the request this thread serves, done before it takes the store lock
    // Hashes what `needed` asks for (the verdict, or the new hash) for a request of `client` and keeps
    // it for the request. False, with nothing done, when no turn to hash is given: `waiting` requests
    // already wait, and none of another address that holds more of the places.
    bool prepare(const Needed& needed, const std::string& client);
    // Keeps a verdict known without hashing.
    void prepareVerdict(const Needed& needed, bool verdict);
    std::optional<bool> preparedVerdict(const Needed& needed) const;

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
    // A hashing slot for the calling thread, asked for on behalf of `client` (an address, "" for the
    // service's own work). Waits for its turn: the slots go round the client addresses that wait, one
    // at a time, each address's requests in the order they came. When `bounded`, gives none (taken()
    // false) when `waiting` requests already wait and none of them can be turned away in its favour
    // (see Turns::join).
    class Slot {
      public:
        Slot(const Passwords& owner, const std::string& client, bool bounded);
        ~Slot();
        bool taken() const { return taken_; }

      private:
        const Passwords& owner_;
        bool taken_ = false;
    };
    // The hashing slots and the requests waiting for one, by client address.
    class Turns {
      public:
        Turns(int slots, int waitingLimit);
        // Waits for a slot; false when none is given (see Slot).
        bool join(const std::string& client, bool bounded);
        void leave();
        int waiting() const;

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
        // Makes room for one more request of `client` by turning away the newest bounded request of the
        // address with the most waiting, when that address has at least two more than `client` would.
        bool makeRoom(const std::string& client);
        // Gives the free slots out, one address after the other. Under mutex_.
        void admit();
        mutable std::mutex mutex_;
        std::condition_variable changed_;
        int free_;
        const int waitingLimit_;
        int waiting_ = 0;  // bounded tickets waiting
        std::map<std::string, Line> lines_;
        std::deque<std::string> order_;  // the addresses of lines_, the next to be served first
    };
    std::string hashNow(std::string_view password) const;
    bool checkNow(const std::string& hash, std::string_view password) const;
    // The verdict prepared for this thread's request, or the check done now outside a request.
    bool slowCheck(const std::string& subject, const std::string& hash, std::string_view password) const;
    std::mutex mutex_;
    std::map<int64_t, Digest> verified_;
    mutable Turns turns_;
    mutable std::atomic<int64_t> slowWork_{0};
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
