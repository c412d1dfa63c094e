#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "service/http/ClientBudget.h"
#include "service/http/Gate.h"
#include "service/http/RequestSlots.h"

namespace service::http {

class HttpConnection;

// What the connections of one gate share: set before the gate serves, then read by every thread of
// it; the budget, the slots and the set of open connections guard themselves.
struct GateParts {
    GateParts(GateLimits given, Gate::Handler serve) : limits(std::move(given)), handler(std::move(serve)) {}

    const GateLimits limits;
    const Gate::Handler handler;
    std::string tooLargeType = "text/plain", tooLargeBody = "request body too large";
    // The replies to a body that cannot be taken now, by Gate::Busy.
    std::array<std::pair<std::string, std::string>, 3> busy = {
        std::pair<std::string, std::string>{"text/plain", "too many bodies of this address"},
        {"text/plain", "too many bodies"},
        {"text/plain", "no room on disk"}};
    std::function<void(const std::string&)> log;
    std::atomic<bool> stopping{false};
    std::optional<ClientBudget> budget;  // from listen() on
    std::optional<RequestSlots> slots;   // from serve() on

    void note(const std::string& line) const {
        if (log) log(line);
    }

    // The connections open, for the end of the service (under mutex).
    std::mutex mutex;
    std::condition_variable gone;
    std::unordered_set<HttpConnection*> live;
};

}  // namespace service::http
