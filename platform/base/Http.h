#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base::http {

struct Request {
    std::string method = "POST";  // "POST" or "GET"
    std::string url;
    std::string body;             // POST only
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutSeconds = 20;
};

struct Response {
    long status = 0;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
};

// Blocking exchange, callable from any thread. The reply whatever its HTTP status; none when there was
// no reply (connection refused or closed, time-out). One cookie store serves the whole process.
std::optional<Response> send(const Request& request);

// Forgets every stored cookie (tests).
void clearCookies();

}  // namespace base::http
