#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "service/Config.h"
#include "service/Wire.h"

namespace service {

class Service;

// The password work of a request, done before it takes the store lock, and the limits on failed
// logins. prepare() finds the members a request names and checks the passwords it carries against
// them outside the lock (at most Config::hashConcurrency hashes at once), and hashes the new
// passwords it sets; the checks under the lock then take these verdicts and hashes as they are.
// Failed checks count against the account and against the client address: after
// Config::loginFailures failures of an account (Config::clientFailures of one address) each further
// try must wait a delay that doubles with every failure, up to Config::loginDelayCap seconds, and is
// refused before any hashing until then. A right password resets the account's count.
class Credentials {
  public:
    explicit Credentials(const Config& config);

    // None, or the refusal of a request that comes too soon ("登录失败次数过多，请3秒后再试").
    std::optional<std::string> prepare(Service& service, const std::string& mact, const std::string& act,
                                       const Fields& fields, const std::string& client);

  private:
    struct Failures {
        int count = 0;
        int64_t last = 0;  // seconds, the service's clock
    };
    // Seconds still to wait, 0 when none.
    int64_t wait(const Failures& failures, int threshold, int64_t now) const;
    void failed(Failures& failures, int64_t now);

    const Config& config_;
    std::mutex mutex_;
    std::map<int64_t, Failures> accounts_;
    std::map<std::string, Failures> clients_;
};

}  // namespace service
