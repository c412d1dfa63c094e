// Timers and delayed calls that die with their owner, and callbacks bound weakly to one.
#include <gtest/gtest.h>

#include <memory>

#include "base/OwnedTimer.h"
#include "support/MainLoop.h"

using testsupport::MainLoopTest;

namespace {

// An owner with a countdown member, as a screen keeps one.
struct Owner {
    explicit Owner(int* ticks) : ticks(ticks) {}
    int* ticks;
    // A member, so destroying the owner destroys the timer with it.
    base::OwnedTimer timer;
};

TEST_F(MainLoopTest, OwnedTimerRunsOnTheClockAndStopsWhenItsOwnerGoes) {
    int ticks = 0;
    auto owner = std::make_unique<Owner>(&ticks);
    // The callback holds a plain pointer to the owner. That works because the timer goes with the
    // owner, so no tick can come after it. The first tick comes after one full interval: three
    // seconds give three ticks.
    owner->timer.every(1, [o = owner.get()] { ++*o->ticks; });
    loop.advance(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_TRUE(owner->timer.isActive());
    owner.reset();
    loop.advance(10);
    EXPECT_EQ(ticks, 3);
}

TEST_F(MainLoopTest, OwnedTimerOnceFiresOnceAndStartingAgainReplacesIt) {
    base::OwnedTimer timer;
    int first = 0, second = 0;
    timer.once(2, [&] { ++first; });
    loop.advance(1);
    // Set at second 1, so it is due at 3; the first would have been due at 2, within the time
    // advanced below.
    timer.once(2, [&] { ++second; });  // replaces the first
    loop.advance(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(timer.isActive());
}

TEST_F(MainLoopTest, OwnedTimerMayStopOrRestartItselfFromItsCallback) {
    base::OwnedTimer timer;
    int ticks = 0;
    timer.every(1, [&] {
        if (++ticks == 3) timer.stop();
    });
    loop.advance(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer.isActive());

    int restarts = 0;
    timer.once(1, [&] {
        // The callback replaces itself while it is running. The new one only counts and does not
        // restart, so the total is 2.
        if (++restarts < 4) timer.once(1, [&] { ++restarts; });
    });
    loop.advance(10);
    EXPECT_EQ(restarts, 2);
}

TEST_F(MainLoopTest, DelayedCallRunsOnceUnlessCancelledOrDropped) {
    int runs = 0;
    // Each call adds its own power of ten, so the sum tells which ran and how often: 1001 means
    // kept and moved once each, cancelled and dropped not at all.
    base::DelayedCall kept(2, [&] { ++runs; });
    base::DelayedCall cancelled(2, [&] { runs += 10; });
    cancelled.cancel();
    {
        base::DelayedCall dropped(2, [&] { runs += 100; });
    }
    base::DelayedCall moved(2, [&] { runs += 1000; });
    base::DelayedCall target = std::move(moved);  // moving keeps it
    EXPECT_TRUE(kept.isPending());
    loop.advance(1.5);
    EXPECT_EQ(runs, 0);
    loop.advance(1);
    EXPECT_EQ(runs, 1001);
    EXPECT_FALSE(kept.isPending());
}

TEST_F(MainLoopTest, WhileAliveCallsOnlyWhileTheOwnerLives) {
    auto owner = std::make_shared<std::vector<int>>();
    // The owner arrives as a reference argument, so the lambda needs no capture that could keep it
    // alive.
    auto call = base::whileAlive(owner, [](std::vector<int>& seen, int value) { seen.push_back(value); });
    call(1);
    EXPECT_EQ(*owner, std::vector<int>{1});
    std::weak_ptr<std::vector<int>> weak = owner;
    owner.reset();
    EXPECT_TRUE(weak.expired());  // the callable does not keep it
    call(2);                      // and does nothing now
}

}  // namespace
