/*
 * Answers whether a network is usable from the state of the local interfaces, and holds the one
 * probe the whole process shares. HostReachability reduces the list from its lister to a single
 * cached flag, which it refreshes when the netlink socket or interfacesChanged() reports a change.
 * The shared probe sits behind its own mutex, and setReachability() retires the old one instead of
 * destroying it, so references already handed out stay valid.
 */
#include "base/Reachability.h"

#include <ifaddrs.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

std::vector<NetworkInterface> systemInterfaces() {
    std::vector<NetworkInterface> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return found;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_name == nullptr) continue;
        NetworkInterface* interface = nullptr;
        // getifaddrs returns one entry per address, so an interface with an IPv4 and an IPv6
        // address turns up more than once and is merged by name. The pointer is looked up afresh
        // for each entry because push_back may move the elements.
        for (NetworkInterface& known : found) {
            if (known.name == entry->ifa_name) interface = &known;
        }
        if (interface == nullptr) {
            found.push_back({entry->ifa_name});
            interface = &found.back();
        }
        interface->up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        interface->loopback = entry->ifa_flags & IFF_LOOPBACK;
        const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_UNSPEC;
        if (family == AF_INET || family == AF_INET6) interface->hasAddress = true;
    }
    ::freeifaddrs(list);
    return found;
}

HostReachability::HostReachability(std::string host, Lister lister)
    : host_(std::move(host)), loopbackHost_(isLoopback(host_)), lister_(std::move(lister)) {
    // target() yields a pointer only when the lister holds a plain function of exactly this type.
    // A lambda gives null and counts as a custom lister, which after its first listing is asked
    // again only through interfacesChanged().
    auto* const function = lister_.target<std::vector<NetworkInterface> (*)()>();
    systemLister_ = function != nullptr && *function == &systemInterfaces;
    if (loopbackHost_ || !systemLister_) return;
    // Only the system's own interfaces announce their changes on the routing socket.
    changes_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (changes_ < 0) return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (::bind(changes_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(changes_);
        changes_ = -1;
    }
}

HostReachability::~HostReachability() {
    if (changes_ >= 0) ::close(changes_);
}

bool HostReachability::drainChanges() {
    // Without the routing socket the system's interfaces are looked at every time (a local query).
    if (changes_ < 0) return systemLister_;
    bool changed = false;
    char buffer[8192];
    for (;;) {
        // Messages are dropped unparsed, since one is enough to cause a full new listing; emptying
        // the queue lets one listing cover a whole burst.
        const ssize_t n = ::recv(changes_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0 || (n < 0 && errno == ENOBUFS)) {  // ENOBUFS: changes were lost, so some happened
            changed = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return changed;
    }
}

bool HostReachability::networkAvailable() {
    if (loopbackHost_) return true;
    std::lock_guard lock(mutex_);
    // Drained before the listing, so a change that arrives while the interfaces are read stays
    // queued for the next call. It is a separate statement because || would skip the drain
    // whenever stale_ was set.
    const bool changed = drainChanges();
    if (stale_.exchange(false) || changed) {
        available_ = false;
        for (const NetworkInterface& interface : lister_()) {
            if (interface.up && !interface.loopback && interface.hasAddress) available_ = true;
        }
    }
    return available_;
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
