#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base::http {

struct Request {
    std::string method = "POST";  // "POST", "GET", or another verb sent as written (with the body)
    std::string url;
    std::string body;  // POST only
    std::vector<std::pair<std::string, std::string>> headers;
    // The longest wait for the connection, and the longest time without a byte moving either way
    // once connected; an exchange that keeps moving, however slowly (a video on a slow uplink), is
    // never cut. 0 or less: no limit.
    double timeoutSeconds = 20;
    // The largest reply body taken; a longer one is cut off and reported as too large.
    size_t maxReplyBytes = kDefaultMaxReplyBytes;

    static constexpr size_t kDefaultMaxReplyBytes = 16u << 20;
};

struct Response {
    long status = 0;
    std::string body;  // empty when too large
    std::vector<std::pair<std::string, std::string>> headers;
    bool tooLarge = false;  // the body passed maxReplyBytes and was dropped
};

// Blocking exchange, callable from any thread at once. The reply whatever its HTTP status; none when
// there was no complete reply (connection refused or closed, time-out). One cookie store serves the
// whole process, and connections are kept alive and reused by later requests to the same host.
// "Expect: 100-continue" is never sent; redirects are followed; http and https only.
std::optional<Response> send(const Request& request);

// What lets the owner of exchanges under way give them up: a screen that went, a list reloaded. Made
// by the owner, handed to the threads that send (CancelScope); cancel() on any thread.
class Cancel {
  public:
    Cancel() = default;
    // Also cancelled once `owner` has gone (seen within a quarter of a second).
    explicit Cancel(std::weak_ptr<const void> owner) : owner_(std::move(owner)), watchesOwner_(true) {}
    Cancel(const Cancel&) = delete;
    Cancel& operator=(const Cancel&) = delete;

    // Cuts the exchanges sent under it, now and later, each as soon as its request has gone out whole.
    void cancel();
    bool cancelled() const;

  private:
    friend class Waiting;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<void*> waiting_;  // the exchanges under way, woken by cancel()
    std::weak_ptr<const void> owner_;
    bool watchesOwner_ = false;
};

// While it lives, the exchanges send() makes on this thread belong to `cancel`: once that is
// cancelled, each is cut as soon as its request has gone out whole and gives none. Every request
// still reaches the service, whole; only the wait for the reply is given up. Scopes nest; the
// innermost counts.
class CancelScope {
  public:
    explicit CancelScope(std::shared_ptr<Cancel> cancel);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

  private:
    std::shared_ptr<Cancel> cancel_;
    std::shared_ptr<Cancel> outer_;
};

// Whether the exchanges of the calling thread were given up (a cut exchange is no failure to report).
bool cancelledHere();

// Forgets every stored cookie (tests).
void clearCookies();

}  // namespace base::http
