#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace base {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool networkAvailable() = 0;
};

// One network interface as the system reports it.
struct NetworkInterface {
    std::string name;
    bool up = false;  // administratively up and running
    bool loopback = false;
    bool hasAddress = false;  // holds an IPv4 or IPv6 address
};

// The system's interfaces (getifaddrs: a local query, never a name lookup).
std::vector<NetworkInterface> systemInterfaces();

// Answers from the interfaces' state, never by resolving a name, so asking costs no wait: a loopback
// host is always reachable; any other host (a name or an address literal) when some interface other
// than loopback is up with an address. The answer is cached and worked out again only when the
// interfaces change (the system's routing socket says so, or interfacesChanged() is called).
class HostReachability final : public Reachability {
  public:
    using Lister = std::function<std::vector<NetworkInterface>()>;

    explicit HostReachability(std::string host, Lister lister = systemInterfaces);
    ~HostReachability() override;
    HostReachability(const HostReachability&) = delete;
    HostReachability& operator=(const HostReachability&) = delete;

    bool networkAvailable() override;
    // Marks the cached answer stale.
    void interfacesChanged() { stale_ = true; }

  private:
    bool drainChanges();  // true when the routing socket reported a change

    std::string host_;
    bool loopbackHost_;
    Lister lister_;
    bool systemLister_ = false;
    int changes_ = -1;  // the routing socket, non-blocking; -1 without one
    std::atomic<bool> stale_{true};
    std::mutex mutex_;
    bool available_ = false;  // under mutex_
};

// A fixed answer that tests switch (from any thread).
class FixedReachability final : public Reachability {
  public:
    explicit FixedReachability(bool available) : available_(available) {}
    bool networkAvailable() override { return available_; }
    void set(bool available) { available_ = available; }

  private:
    std::atomic<bool> available_;
};

// The process's probe: a HostReachability for the loopback address until another is set; nullptr
// puts that default back. A replaced probe stays alive until exit.
Reachability& reachability();
void setReachability(std::shared_ptr<Reachability> r);

}  // namespace base
