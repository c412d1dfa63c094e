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
    double timeoutSeconds = 20;  // for the whole exchange; 0 or less: none
};

struct Response {
    long status = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Blocking exchange, callable from any thread. The reply whatever its HTTP status; none when there was
// no complete reply (connection refused or closed, time-out). One cookie store serves the whole
// process. "Expect: 100-continue" is never sent; redirects are followed; http and https only.
std::optional<Response> send(const Request& request);

// Forgets every stored cookie (tests).
void clearCookies();

}  // namespace base::http
