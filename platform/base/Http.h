#pragma once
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

// Forgets every stored cookie (tests).
void clearCookies();

}  // namespace base::http
