// A reply its handler holds back (http::Response::delay) leaves later from its connection's I/O thread:
// the request slot is free meanwhile for everyone else, the reply comes no sooner than its time, and the
// service stops without waiting for it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "service/http/Gate.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(HeldReply, LeavesAfterItsTimeWithoutHoldingItsRequestSlot) {
    service::http::GateLimits limits;
    limits.requestSlots = 1;
    limits.ioThreads = 1;
    std::atomic<int> handled{0};
    auto gate = std::make_unique<service::http::Gate>(
        limits, [&](const service::http::Request& request, service::http::Response& response) {
            if (request.path == "/held") response.delay = std::chrono::hours(1);
            if (request.path == "/brief") response.delay = 300ms;
            response.setContent(request.path, "text/plain");
            ++handled;
        });
    const int port = gate->listen("127.0.0.1", 0);
    gate->serve();
    auto get = [port](const std::string& path) {
        return std::async(std::launch::async, [port, path] {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(30, 0);
            const auto reply = client.Get(path);
            return reply ? reply->body : std::string("(no reply)");
        });
    };

    auto held = get("/held");
    const auto deadline = Clock::now() + 20s;
    while (handled.load() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(handled.load(), 1);
    // The one slot is free again: the next request is answered while the held reply waits for its hour.
    EXPECT_EQ(get("/now").get(), "/now");
    EXPECT_EQ(held.wait_for(0s), std::future_status::timeout);

    // A reply held back briefly comes, no sooner than its time.
    const auto asked = Clock::now();
    EXPECT_EQ(get("/brief").get(), "/brief");
    EXPECT_GE(Clock::now() - asked, 300ms);

    // Stopping ends the held reply's connection without waiting for it.
    gate->stop();
    EXPECT_EQ(held.get(), "(no reply)");
}

}  // namespace
