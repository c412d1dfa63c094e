/*
 * Drives timers by moving the test loop's clock and compares when the callbacks ran with offsets
 * from a start time read beforehand. The tests count on callbacks running while the loop is turned
 * by advance() or runUntilIdle(), so what happens between those calls can be set up in peace.
 * Together they pin down the firing schedule, pausing and moving through the fire date, the hold
 * during tracking, and how long the run loop keeps a timer and its captures.
 */
#include "base/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "support/MainLoop.h"

using base::Timer;
using testsupport::MainLoopTest;

namespace {

// Records the clock time of each firing.
struct Firings {
    // In the order of firing, so comparing the whole vector checks count, order and times at once.
    std::vector<double> times;
    // The returned function holds a pointer to this object, not a copy, so the object must stay in
    // place while the timer can still fire. The tests that use it invalidate their timers before
    // it goes out of scope.
    std::function<void()> record() {
        return [this] { times.push_back(base::now()); };
    }
};

}  // namespace

TEST_F(MainLoopTest, TimersFireOnTheClockForAsLongAsTheyAreValid) {
    struct Case {
        double interval;
        bool repeats;
        double advance;
        // Firings expected within the advance, both ends counted: an interval of 3 over 10 seconds
        // gives 3, 6 and 9, since 12 lies beyond.
        size_t firings;
    };
    const Case cases[] = {
        {1, true, 60, 60},      // a countdown of one-second ticks
        {3, true, 10, 3},       //
        {0.05, true, 40, 800},  // fractional periods do not drift past the end
        {5, false, 60, 1},      // one-shot
        {0, false, 0, 1},       // fires on the next turn
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << (c.repeats ? " repeating" : " once"));
        Firings firings;
        const double start = loop.now();
        auto timer = Timer::scheduled(c.interval, c.repeats, firings.record());
        loop.advance(c.advance);
        ASSERT_EQ(firings.times.size(), c.firings);
        for (size_t i = 0; i < firings.times.size(); ++i) {
            // Firing i is due i + 1 intervals after the start, so the first comes one full
            // interval in. The tolerance is there because 0.05 has no exact binary form; the 800th
            // firing must still land at 40.
            EXPECT_NEAR(firings.times[i], start + double(i + 1) * c.interval, 1e-6);
        }
        // A one-shot timer turns invalid by firing, while a repeating one stays valid until it is
        // told to stop.
        EXPECT_EQ(timer->isValid(), c.repeats);
        timer->invalidate();
        // Goes past one more whole interval, so a repeating timer that was still alive would add a
        // firing and change the count.
        loop.advance(c.interval + 1);
        EXPECT_EQ(firings.times.size(), c.firings) << "fired after invalidate";
    }
}

TEST_F(MainLoopTest, RepeatingTimerThatMissedPeriodsFiresOnceThenGoesOnFromNow) {
    Firings firings;
    const double start = loop.now();
    auto timer = Timer::scheduled(1, true, firings.record());
    // Sets the clock without turning the loop, so the due times 1 to 5 pass with no chance to
    // fire.
    loop.clock().set(start + 5.5);  // the loop was busy for five and a half periods
    loop.runUntilIdle();
    EXPECT_EQ(firings.times, (std::vector<double>{start + 5.5}));
    // The next date counts from the late firing, 5.5 + 1, and not from the old grid, which would
    // give 6.
    EXPECT_EQ(timer->fireDate(), start + 6.5);
    loop.advance(2);
    EXPECT_EQ(firings.times, (std::vector<double>{start + 5.5, start + 6.5, start + 7.5}));
    timer->invalidate();
}

TEST_F(MainLoopTest, FireDatePausesAndResumesATimer) {
    Firings firings;
    const double start = loop.now();
    auto timer = Timer::scheduled(1, true, firings.record());
    loop.advance(2);
    timer->setFireDate(Timer::distantFuture());  // paused
    loop.advance(100);
    EXPECT_EQ(firings.times.size(), 2u);
    EXPECT_TRUE(timer->isValid());

    // A date in the past makes the timer due on the next turn. The clock stands at 102 by then, so
    // the third firing is recorded there and the following one at 103.
    timer->setFireDate(Timer::distantPast());  // resumed at once
    loop.runUntilIdle();
    EXPECT_EQ(firings.times, (std::vector<double>{start + 1, start + 2, start + 102}));
    loop.advance(1);
    EXPECT_EQ(firings.times.back(), start + 103);

    // The clock is at 103, so the new date is 113: nine seconds reach 112 with still four firings,
    // and the tenth brings the fifth.
    timer->setFireDate(loop.now() + 10);  // moved on
    loop.advance(9);
    EXPECT_EQ(firings.times.size(), 4u);
    loop.advance(1);
    EXPECT_EQ(firings.times.back(), start + 113);
    timer->invalidate();
    timer->setFireDate(Timer::distantPast());  // no effect once invalid
    loop.advance(5);
    EXPECT_EQ(firings.times.size(), 5u);
}

TEST_F(MainLoopTest, TrackingHoldsOnlyTimersNotFlaggedToKeepFiring) {
    Firings held, flagged;
    std::vector<double> after;
    const double start = loop.now();
    auto heldTimer = Timer::scheduled(1, true, held.record());
    auto flaggedTimer = Timer::scheduled(1, true, flagged.record());
    flaggedTimer->setKeepsFiringWhileTracking(true);
    bool taskRan = false;

    base::RunLoop::main().setTracking(true);
    // Queue work, delayed or immediate, is not held by tracking; only the unflagged timer is.
    base::mainQueue().after(2, [&] { after.push_back(base::now()); });
    base::mainQueue().async([&] { taskRan = true; });
    loop.advance(3.5);
    EXPECT_TRUE(held.times.empty());
    EXPECT_EQ(flagged.times, (std::vector<double>{start + 1, start + 2, start + 3}));
    EXPECT_EQ(after, (std::vector<double>{start + 2}));
    EXPECT_TRUE(taskRan);

    // The held timer catches up with one firing when tracking ends, then runs from then on.
    base::RunLoop::main().setTracking(false);
    // The held timer has been due since start + 1, and its missed periods collapse into one firing
    // at 3.5, which also sets the next to 4.5.
    loop.runUntilIdle();
    EXPECT_EQ(held.times, (std::vector<double>{start + 3.5}));
    loop.advance(1);
    EXPECT_EQ(held.times, (std::vector<double>{start + 3.5, start + 4.5}));
    heldTimer->invalidate();
    flaggedTimer->invalidate();
}

TEST_F(MainLoopTest, CallbacksMayInvalidateOrMoveTimers) {
    std::vector<std::string> log;
    // Three timers due on the same turn; the first stops the second and moves the third.
    std::shared_ptr<Timer> second, third;
    auto first = Timer::scheduled(1, false, [&] {
        log.push_back("first");
        second->invalidate();
        third->setFireDate(base::now() + 5);
    });
    second = Timer::scheduled(1, false, [&] { log.push_back("second"); });
    third = Timer::scheduled(1, false, [&] { log.push_back("third"); });
    loop.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    // The third timer was moved at second 1 to 1 + 5, so this advance ends exactly on its new
    // date.
    loop.advance(5);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
}

TEST_F(MainLoopTest, RunLoopHoldsATimerAndItsCapturesUntilInvalidated) {
    auto owner = std::make_shared<int>(0);
    // The shared pointer is moved into the callback below, which leaves the weak one to tell
    // whether the callback still exists.
    std::weak_ptr<int> watch = owner;
    int ticks = 0;
    // No handle kept: the run loop holds the timer; the callback stops it on the third tick.
    Timer::scheduled(1, true, [owner = std::move(owner), &ticks](Timer& timer) {
        if (++ticks == 3) timer.invalidate();
        EXPECT_EQ(*owner, 0);  // still alive while the callback runs, invalidated or not
    });
    // Two ticks have passed and the timer is still valid, so its captures must be alive.
    loop.advance(2);
    EXPECT_FALSE(watch.expired());
    loop.advance(5);
    EXPECT_EQ(ticks, 3);
    // Invalidating on the third tick lets the run loop drop the callback, and the captured owner
    // goes with it.
    EXPECT_TRUE(watch.expired());
}

TEST_F(MainLoopTest, TimerScheduledOnAnotherThreadFiresOnTheMainThread) {
    bool onMain = false;
    std::shared_ptr<Timer> timer;
    // Joining before the loop advances makes sure the timer exists and that its handle is written
    // before this thread reads it.
    std::thread([&] { timer = Timer::scheduled(2, false, [&] { onMain = base::isMainThread(); }); }).join();
    loop.advance(2);
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(timer->isValid());
}
