#include "base/Reachability.h"

#include <netdb.h>
#include <sys/socket.h>

#include <mutex>
#include <vector>

namespace base {

namespace {

bool isLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

struct Current {
    std::mutex mutex;
    std::shared_ptr<Reachability> active = std::make_shared<HostReachability>("127.0.0.1");
    // Replaced probes stay alive: a thread may still be asking one through the reference it got.
    std::vector<std::shared_ptr<Reachability>> retired;
};

Current& current() {
    static Current* const instance = new Current();
    return *instance;
}

}  // namespace

bool HostReachability::networkAvailable() {
    if (isLoopback(host_)) return true;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(host_.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return rc == 0;
}

Reachability& reachability() {
    Current& c = current();
    std::lock_guard lock(c.mutex);
    return *c.active;
}

void setReachability(std::shared_ptr<Reachability> r) {
    Current& c = current();
    std::lock_guard lock(c.mutex);
    c.retired.push_back(std::move(c.active));
    c.active = r ? std::move(r) : std::make_shared<HostReachability>("127.0.0.1");
}

}  // namespace base
