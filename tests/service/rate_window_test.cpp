// The least rate of a body being received or a reply being sent, as the HTTP layer judges it: looked at
// five times a window, over the last whole window.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "service/http/RateWindow.h"

namespace {

using service::http::RateWindow;
using namespace std::chrono_literals;

// A window of a second at 1000 bytes a second: looks 200 ms apart, 1000 bytes asked of each window.
RateWindow oneSecond() {
    return RateWindow(1000ms, 1000);
}

const RateWindow::Clock::time_point kStart = RateWindow::Clock::time_point() + 1h;

TEST(RateWindow, JudgesTheLastWholeWindowAtEachLook) {
    struct Case {
        const char* name;
        int64_t total;
        std::vector<int64_t> progress;                // at each look, from 0 at the start
        std::vector<std::optional<int64_t>> verdict;  // of each look: the bytes of a window too slow
    };
    const auto none = std::nullopt;
    const std::vector<Case> cases = {
        {"nothing is judged before a whole window has passed",
         1'000'000,
         {0, 0, 0, 0},
         {none, none, none, none}},
        {"a steady body at the least rate keeps going",
         1'000'000,
         {200, 400, 600, 800, 1000, 1200, 1400, 1600, 1800, 2000},
         {none, none, none, none, none, none, none, none, none, none}},
        {"one that stops is found a window after it stopped, however much went before",
         1'000'000,
         {500'000, 500'000, 500'000, 500'000, 500'000, 500'000},
         {none, none, none, none, none, 0}},
        {"a trickle is refused with what it moved over the window",
         1'000'000,
         {100, 200, 300, 400, 500},
         {none, none, none, none, 500}},
        {"near its end, what was left at the window's start is enough",
         1300,
         {1000, 1000, 1000, 1000, 1000, 1300},
         {none, none, none, none, none, none}},
        {"near its end, less than what was left is not",
         1300,
         {1000, 1000, 1000, 1000, 1000, 1200},
         {none, none, none, none, none, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.progress.size(), c.verdict.size());
        RateWindow rate = oneSecond();
        rate.start(0, kStart);
        for (size_t i = 0; i < c.progress.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(rate.look(c.progress[i], c.total, rate.nextLook()), c.verdict[i]);
        }
    }
}

TEST(RateWindow, LooksAFifthOfAWindowApartAndStartsAfreshWithAWholeWindow) {
    RateWindow rate = oneSecond();
    EXPECT_EQ(rate.windowMillis(), 1000);
    rate.start(0, kStart);
    EXPECT_EQ(rate.nextLook(), kStart + 200ms);
    // A look that comes late sets the next from when it came.
    EXPECT_EQ(rate.look(0, 1'000'000, kStart + 250ms), std::nullopt);
    EXPECT_EQ(rate.nextLook(), kStart + 450ms);
    for (int i = 0; i < 4; ++i) rate.look(0, 1'000'000, rate.nextLook());
    ASSERT_EQ(rate.look(0, 1'000'000, rate.nextLook()), 0);
    // Started again (the reply after a body), it judges nothing until a whole window has passed.
    rate.start(5000, rate.nextLook());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(rate.look(5000, 1'000'000, rate.nextLook()), std::nullopt);
    EXPECT_EQ(rate.look(5000, 1'000'000, rate.nextLook()), 0);
    // A window of no length still asks its bytes of a millisecond.
    EXPECT_EQ(RateWindow(0ms, 1000).windowMillis(), 1);
}

}  // namespace
