#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
    // for their turn (others are not served: see prepare()).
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
    // True when `password` is what was last verified for the member (no hashing).
    bool remembered(int64_t uid, const std::string& hash, std::string_view password);

    // ---- the work of the request this thread serves, done before it takes the store lock
    // Hashes what `needed` asks for (the verdict, or the new hash) and keeps it for the request. False,
    // with nothing done, when `waiting` requests already wait for a turn to hash.
    bool prepare(const Needed& needed);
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
    // A hashing slot for the calling thread. Waits for one to be free; when `bounded`, gives none
    // (taken() false) instead of waiting behind `waiting` others.
    class Slot {
      public:
        Slot(const Passwords& owner, bool bounded);
        ~Slot();
        bool taken() const { return taken_; }

      private:
        const Passwords& owner_;
        bool taken_ = false;
    };
    std::string hashNow(std::string_view password) const;
    bool checkNow(const std::string& hash, std::string_view password) const;
    // The verdict prepared for this thread's request, or the check done now outside a request.
    bool slowCheck(const std::string& subject, const std::string& hash, std::string_view password) const;
    std::mutex mutex_;
    std::map<int64_t, Digest> verified_;
    mutable std::mutex slotMutex_;
    mutable std::condition_variable slotFreed_;
    mutable int slotsFree_;
    const int waitingLimit_;
    mutable int waiting_ = 0;  // under slotMutex_
    mutable std::atomic<int64_t> slowWork_{0};
};

// Lower-case hexadecimal digits of `size` bytes.
std::string hex(const unsigned char* bytes, size_t size);

}  // namespace service
