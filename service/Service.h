#pragma once
#include <array>
#include <atomic>
#include <chrono>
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
#include "service/Log.h"
#include "service/Passwords.h"
#include "service/Provider.h"
#include "service/Registry.h"
#include "service/ReplyCache.h"
#include "service/Store.h"

namespace service {

namespace http {
class Gate;
struct Request;
struct Response;
}  // namespace http

// The service cannot start on its data folder (not writable, disk full): the message says why.
class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when a store error comes from a full disk.
bool isDiskFull(const std::exception& error, const std::filesystem::path& dataDir);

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
    // "http://<bind>:<port>", an IPv6 address in brackets; a wildcard bind ("0.0.0.0", "::") gives the
    // loopback of its family.
    std::string baseUrl() const;

    const Config& config() const { return config_; }
    Store& store() { return *store_; }
    Passwords& passwords() { return *passwords_; }
    // The limits on wrong passwords and on new members.
    Credentials& credentials() { return *credentials_; }
    Log& log() { return *log_; }
    const Registry& registry() const { return registry_; }
    // The HTTP layer, from start() on (tests read and wait on what it holds for each client address).
    const http::Gate& gate() const { return *gate_; }
    // The stand-in of the outside-login providers and the checker of their access tokens.
    const Provider& provider() const { return *provider_; }

    // Empties the store and fills the demo data again.
    void reseed();

    // The reply to one script request (what the HTTP handler sends), for callers without HTTP.
    struct Answer {
        std::string body;  // the JSON text
        int status = 0;
        std::vector<std::string> setCookies;
        // How long the answer is held back before it is sent (a name no one has: as long as a password
        // check takes).
        std::chrono::microseconds delay{0};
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
    // Test tooling: whether requests that have come whole wait for a request slot.
    bool requestsWaiting() const;

    // The code most recently sent to a mobile number or address, from the log in `dataDir`.
    static std::optional<std::string> lastCode(const std::filesystem::path& dataDir,
                                               const std::string& address);
    // What the log line of a code sent starts with (after the time stamp), the code's digits following.
    static std::string codeLinePrefix(const std::string& address);

  private:
    // Answers one HTTP request, come whole.
    void handle(const http::Request& request, http::Response& response);
    void answerScript(const http::Request& request, http::Response& response);
    // The reply a fault puts in place of the script's (none: no fault).
    std::optional<Answer> faultAnswer();
    Config config_;
    std::unique_ptr<Store> store_;
    // The replies of the public lists.
    ReplyCache replies_;
    std::unique_ptr<Passwords> passwords_;
    std::unique_ptr<Credentials> credentials_;
    std::unique_ptr<Provider> provider_;
    std::unique_ptr<Log> log_;
    Registry registry_;
    std::unique_ptr<http::Gate> gate_;
    int port_ = 0;
    std::atomic<Fault> fault_{Fault::None};
    std::mutex faultMutex_;
    std::string faultMessage_;  // under faultMutex_
};

}  // namespace service
