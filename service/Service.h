#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "service/Config.h"
#include "service/Credentials.h"
#include "service/Provider.h"
#include "service/Registry.h"
#include "service/Store.h"

namespace httplib {
class Server;
}

namespace service {

// The service cannot start on its data folder (not writable, disk full): the message says why.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when a store error comes from a full disk.
bool isDiskFull(const std::exception& error, const std::filesystem::path& dataDir);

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

// One line per request and per code sent, to service.log in the data folder and to standard error.
// Lines are gathered and written together at most every 100 ms, by flush() and when the log closes;
// with `eachLine` every line is written at once.
class Log {
  public:
    Log(const std::filesystem::path& file, bool toStderr, bool eachLine = false);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    // Writes `text` as one line, its control characters and backslashes escaped (escaped()).
    void line(const std::string& text);
    // Writes the gathered lines now.
    void flush();
    // `text` with backslashes doubled and control characters written as \xHH (C1 controls and the
    // line and paragraph separators as \uHHHH): no value can break a line or pass for a line of its own.
    static std::string escaped(std::string_view text);

  private:
    std::mutex writeMutex_;  // taken before mutex_ by whoever writes
    std::ofstream file_;     // under writeMutex_
    bool toStderr_;
    bool eachLine_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;   // under mutex_
    bool closing_ = false;  // under mutex_
    std::thread writer_;
};

// The stand-in service: the store in its data folder (seeded when new), the operations and the HTTP
// server. Construct, start(), and it answers on its own threads until stop() or destruction.
class Service {
  public:
    explicit Service(Config config);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // Listens on bind:port (port 0: a free one); throws std::runtime_error when it cannot.
    void start();
    void stop();
    int port() const { return port_; }
    // "http://<bind>:<port>"
    std::string baseUrl() const;

    const Config& config() const { return config_; }
    Store& store() { return *store_; }
    Passwords& passwords() { return *passwords_; }
    Log& log() { return *log_; }
    const Registry& registry() const { return registry_; }
    // The stand-in of the outside-login providers and the checker of their access tokens.
    const Provider& provider() const { return *provider_; }

    // Empties the store and fills the demo data again.
    void reseed();

    // The reply to one script request (what the HTTP handler sends), for callers without HTTP.
    struct Answer {
        std::string body;  // the JSON text
        int status = 0;
        std::vector<std::string> setCookies;
    };
    Answer answer(Fields fields, std::vector<FilePart> files, Caller caller);

    // ---- test tooling: a fault in how the script answers, switched from any thread (the monkey run
    // uses it). The file addresses and the Weibo lookup answer as usual throughout.
    enum class Fault {
        None,        // answers as usual
        StatusZero,  // every script request answered {"status":0,"data":null,"errormsg":<message>}
        NoReply,     // every script request's connection closed with the reply's headers only
    };
    void setFault(Fault fault, std::string message = {});
    Fault fault() const { return fault_.load(); }

    // The code most recently sent to a mobile number or address, from the log in `dataDir`.
    static std::optional<std::string> lastCode(const std::filesystem::path& dataDir,
                                               const std::string& address);
    // What the log line of a code sent starts with (after the time stamp), the code's digits following.
    static std::string codeLinePrefix(const std::string& address);

  private:
    void route();
    // The reply a fault puts in place of the script's (none: no fault).
    std::optional<Answer> faultAnswer();
    Config config_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Passwords> passwords_;
    std::unique_ptr<Credentials> credentials_;
    std::unique_ptr<Provider> provider_;
    std::unique_ptr<Log> log_;
    Registry registry_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<Fault> fault_{Fault::None};
    std::mutex faultMutex_;
    std::string faultMessage_;  // under faultMutex_
};

}  // namespace service
