#pragma once
#include <atomic>
#include <memory>
#include <string>

namespace base {

class Reachability {
  public:
    virtual ~Reachability() = default;
    virtual bool networkAvailable() = 0;
};

// Answers yes when the host name resolves (loopback always does).
class HostReachability final : public Reachability {
  public:
    explicit HostReachability(std::string host) : host_(std::move(host)) {}
    bool networkAvailable() override;

  private:
    std::string host_;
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
