#pragma once
// The stand-in service as the tests, the benchmarks and the tools run it in-process, the one way every
// one of them starts it: a store of its own (the demo data seeded, a copy of the demo data seeded once
// per program, or empty), a clock the test moves, any free port, quiet, the cheapest password hashing
// (tests log in often), and the application's requests pointed at it.
//
//   testsupport::StandIn standIn(data.path() / "stand-in");
//   ... the screens talk to it ...
//   standIn.clock += 61;  // a minute later, for the service
//   EXPECT_EQ(standIn.column("SELECT name FROM company WHERE id = 1"), ...);
//   standIn.restart();    // as the program starts again: the same store, port and clock
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "service/Service.h"

namespace testsupport {

// The stand-in's clock in the tests that fix it (the demo data is seeded at it).
inline constexpr int64_t kStandInNow = 1760000000;

// The demo store seeded once per test program at that time (the first call seeds it; it is removed
// when the program ends).
const std::filesystem::path& seededStore(int64_t seconds);
// Gives `folder` a store of its own on the demo data seeded at that time: the database and the secret
// copied, the seeded pictures and videos shared (the service never changes or removes them).
void copySeededStore(const std::filesystem::path& folder, int64_t seconds);

struct StandInOptions {
    enum class Store {
        Seeded,      // a new store, the demo data seeded into it
        SeededCopy,  // a copy of the demo store seeded once per program at the clock's start
        Empty,       // a new store without the demo data
    };
    Store store = Store::Seeded;
    // Where the service's clock starts (the test moves `clock`); none: the real clock.
    std::optional<int64_t> clock = kStandInNow;
    int threads = 4;
    // InitData::setServiceUrl once it answers.
    bool pointClient = true;
    // The Weibo user lookup too (ServiceConfig); put back to its default afterwards.
    bool pointWeibo = false;
    // Any further settings of the test's (a lifetime, a limit).
    std::function<void(service::Config&)> configure;
};

// The stand-in service, answering from construction until destruction (or stop()).
class StandIn {
  public:
    // The store in `folder` (made when missing); an empty path: a temporary folder of its own, removed
    // afterwards.
    explicit StandIn(std::filesystem::path folder = {}, const StandInOptions& options = {});
    ~StandIn();
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    service::Service& service() { return *service_; }
    service::Service& operator*() { return *service_; }
    service::Service* operator->() { return service_.get(); }
    const service::Service* operator->() const { return service_.get(); }
    const std::filesystem::path& folder() const { return folder_; }
    const service::Config& config() const { return service_->config(); }
    std::string baseUrl() const { return service_->baseUrl(); }
    // Stops answering (the store stays). The port stays the stand-in's until it starts again: no other
    // program's socket takes it meanwhile (a connection's local port, a bind to any free port), as one
    // could on a busy machine, and the next start would find it in use.
    void stop();
    // Stops and starts a new service on the same store, port and clock, as a new start of the program
    // would: with the settings it ran with, or with `settings` (a lifetime, a limit changed; its port
    // and folder are this one's).
    void restart();
    void restart(service::Config settings);

    // One column of a query on the store, read from its file.
    std::vector<std::string> column(const std::string& sql) const;
    // The last code the service sent to a mobile number or address ("" when none).
    std::string lastCode(const std::string& address) const;

    // The service's clock (when the options fix it).
    std::atomic<int64_t> clock{kStandInNow};

  private:
    std::filesystem::path folder_;
    bool ownsFolder_ = false;
    bool pointedWeibo_ = false;
    std::unique_ptr<service::Service> service_;
    // While stopped: a socket bound to the service's address and port that does not listen.
    int heldPort_ = -1;
    void holdPort();
    void releasePort();
};

}  // namespace testsupport
