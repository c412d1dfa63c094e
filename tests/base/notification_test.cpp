#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/NotificationCenter.h"

using base::Notification;
using base::NotificationCenter;
using namespace std::chrono_literals;

namespace {

// Adds observers that log "<observer>:<name>" when called.
struct Recorder {
    NotificationCenter& center;
    std::vector<std::string> log;
    NotificationCenter::Token add(const std::string& observer, const std::string& name, const void* object) {
        return center.add(name, object, [this, observer](const Notification& n) {
            log.push_back(observer + ":" + n.name);
        });
    }
};

}  // namespace

TEST(NotificationCenter, DeliversByNameAndObjectInTheOrderObserversWereAdded) {
    NotificationCenter center;
    Recorder rec{center, {}};
    const std::string tab = "", delegate = "";  // two distinct posting objects
    const auto any = rec.add("any", "shake", nullptr);
    const auto fromDelegate = rec.add("delegate", "shake", &delegate);
    const auto other = rec.add("other", "weibo", nullptr);
    const auto anyAgain = rec.add("any2", "shake", nullptr);

    struct Case {
        std::string name;
        const void* object;
        std::vector<std::string> called;
    };
    const Case cases[] = {
        {"shake", &delegate, {"any:shake", "delegate:shake", "any2:shake"}},
        {"shake", &tab, {"any:shake", "any2:shake"}},
        {"shake", nullptr, {"any:shake", "any2:shake"}},
        {"weibo", &tab, {"other:weibo"}},
        {"relogin", nullptr, {}},
        {"Shake", nullptr, {}},  // names are exact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.log.clear();
        center.post(c.name, c.object);
        EXPECT_EQ(rec.log, c.called);
    }
}

TEST(NotificationCenter, CarriesObjectAndUserInfo) {
    NotificationCenter center;
    std::optional<std::string> uid, nick;
    bool uidAsNumber = true;
    const void* object = nullptr;
    const auto token = center.add("weibo", nullptr, [&](const Notification& n) {
        object = n.object;
        if (const auto* v = n.get<std::string>("uid")) uid = *v;
        if (const auto* v = n.get<std::string>("nick")) nick = *v;
        uidAsNumber = n.get<int>("uid") != nullptr;  // held as text, not as a number
    });
    const int poster = 0;
    center.post("weibo", &poster, {{"uid", std::string("12345")}, {"nick", std::string("小王")}});
    EXPECT_EQ(object, &poster);
    EXPECT_EQ(uid, "12345");
    EXPECT_EQ(nick, "小王");
    EXPECT_FALSE(uidAsNumber);
}

TEST(NotificationCenter, TokenUnregistersWhenResetMovedOverOrDestroyed) {
    NotificationCenter center;
    Recorder rec{center, {}};
    auto a = rec.add("a", "n", nullptr);
    auto b = rec.add("b", "n", nullptr);
    {
        auto c = rec.add("c", "n", nullptr);
        center.post("n");
    }
    EXPECT_EQ(rec.log, (std::vector<std::string>{"a:n", "b:n", "c:n"}));

    rec.log.clear();
    a = std::move(b);          // a's own observer goes, b's stays under the name a
    EXPECT_FALSE(b.active());  // NOLINT(bugprone-use-after-move): what a moved-from token says is tested
    center.post("n");
    EXPECT_EQ(rec.log, (std::vector<std::string>{"b:n"}));

    rec.log.clear();
    a.reset();
    a.reset();
    center.post("n");
    EXPECT_TRUE(rec.log.empty());
}

TEST(NotificationCenter, ObserversRemovedDuringDeliveryAreNotCalledAfterwards) {
    NotificationCenter center;
    std::vector<std::string> log;
    // A screen-like object owning its token; the first observer destroys it and its own token.
    struct Screen {
        NotificationCenter::Token token;
        std::vector<std::string>* log;
    };
    auto screen = std::make_unique<Screen>();
    screen->log = &log;
    NotificationCenter::Token first;
    first = center.add("n", nullptr, [&](const Notification&) {
        log.push_back("first");
        screen.reset();  // an observer not yet called goes with its owner
        first.reset();   // and the running one removes itself
    });
    screen->token =
        center.add("n", nullptr, [s = screen.get()](const Notification&) { s->log->push_back("screen"); });
    const auto last = center.add("n", nullptr, [&](const Notification&) { log.push_back("last"); });

    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    log.clear();
    center.post("n");
    EXPECT_EQ(log, (std::vector<std::string>{"last"}));
}

TEST(NotificationCenter, TokenMayOutliveItsCenter) {
    auto center = std::make_unique<NotificationCenter>();
    auto token = center->add("n", nullptr, [](const Notification&) {});
    center.reset();
    token.reset();
    EXPECT_FALSE(token.active());
}

TEST(NotificationCenter, PostsFromOtherThreadsAreDeliveredThereAndRemovalWaitsForThem) {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::promise<void> entered;
    std::atomic<bool> finished{false};
    std::atomic<std::thread::id> deliveredOn;
    auto token = center.add("kelvaro.test.slow", nullptr, [&](const Notification&) {
        deliveredOn = std::this_thread::get_id();
        entered.set_value();
        // A slow observer, in real time: the removal below must wait for it however long it takes
        // (a removal that did not wait would usually find it unfinished; one that did always does).
        std::this_thread::sleep_for(50ms);
        finished = true;
    });
    std::thread poster([&center] { center.post("kelvaro.test.slow"); });
    ASSERT_EQ(entered.get_future().wait_for(10s), std::future_status::ready);
    token.reset();  // returns only once the observer has finished on the posting thread
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(deliveredOn.load(), poster.get_id());
    poster.join();
}

TEST(NotificationCenter, ConcurrentPostsAndRegistrations) {
    NotificationCenter center;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    threads.reserve(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&center, &calls] {
            for (int i = 0; i < 200; ++i) {
                auto token = center.add("n", nullptr, [&calls](const Notification&) { calls.fetch_add(1); });
                center.post("n");
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_GE(calls.load(), 800);  // each post reaches at least its own observer
}

// Two threads post to each other at once: A's observer posts B while B's observer posts A. Neither
// delivery may wait for the other. Run in a process of its own, which a hang ends after a while.
void crossPostsFromTwoThreads() {
    ::alarm(20);
    base::NotificationCenter center;
    std::latch bothInside(2);
    std::atomic<int> nested{0};
    const auto relay = [&](const char* next) {
        return [&, next](const base::Notification& n) {
            if (n.get<bool>("nested")) {
                ++nested;
                return;
            }
            bothInside.arrive_and_wait();  // each thread is inside its first delivery
            center.post(next, nullptr, {{"nested", true}});
        };
    };
    auto a = center.add("A", nullptr, relay("B"));
    auto b = center.add("B", nullptr, relay("A"));
    std::thread first([&] { center.post("A"); });
    std::thread second([&] { center.post("B"); });
    first.join();
    second.join();
    std::_Exit(nested == 2 ? 0 : 3);
}

TEST(NotificationCenterDeathTest, CrossPostsFromTwoThreadsDoNotWaitForEachOther) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(crossPostsFromTwoThreads(), ::testing::ExitedWithCode(0), "");
}
