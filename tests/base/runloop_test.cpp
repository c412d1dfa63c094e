#include "base/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "support/MainLoop.h"

using namespace std::chrono_literals;
using testsupport::MainLoopTest;

namespace {

// Long enough for anything that works, so a failure shows as a failure rather than a hang.
constexpr auto kPatience = 10s;

template <class T>
bool ready(std::future<T>& future) {
    return future.wait_for(kPatience) == std::future_status::ready;
}

// A host that records what the loop asks of it, in order, and never blocks.
struct RecordingHost : base::RunLoopHost {
    std::vector<std::string>* log;
    explicit RecordingHost(std::vector<std::string>* log) : log(log) {}
    void waitForEvents(double) override { log->push_back("wait"); }
    void wake() override {}
    void pollEvents() override { log->push_back("events"); }
    void drawFrame() override { log->push_back("frame"); }
};

// A host that blocks in waitForEvents like a window system would.
class BlockingHost : public base::RunLoopHost {
  public:
    void waitForEvents(double maxSeconds) override {
        std::unique_lock lock(mutex_);
        lastWait_ = maxSeconds;
        ++waits_;
        const auto woken = [this] { return woken_; };
        if (maxSeconds < 0) {
            cv_.wait(lock, woken);
        } else {
            cv_.wait_for(lock, std::chrono::duration<double>(maxSeconds), woken);
        }
        woken_ = false;
    }
    void wake() override {
        std::lock_guard lock(mutex_);
        woken_ = true;
        cv_.notify_one();
    }
    void pollEvents() override {}
    void drawFrame() override { frames_.fetch_add(1); }

    int frames() const { return frames_.load(); }
    double lastWait() const {
        std::lock_guard lock(mutex_);
        return lastWait_;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    bool woken_ = false;
    double lastWait_ = 0;
    int waits_ = 0;
    std::atomic<int> frames_{0};
};

// Runs the main run loop on a thread of its own for the life of the object.
class LoopThread {
  public:
    LoopThread()
        : thread_([] {
              base::RunLoop::main().adoptCurrentThread();
              base::RunLoop::main().run();
          }) {}
    ~LoopThread() {
        base::RunLoop::main().quit();
        thread_.join();
        base::RunLoop::main().adoptCurrentThread();
    }
    // Runs `fn` on the loop and waits for it.
    void sync(std::function<void()> fn) {
        std::promise<void> done;
        auto future = done.get_future();
        base::mainQueue().async([&] {
            fn();
            done.set_value();
        });
        ASSERT_TRUE(ready(future));
    }

  private:
    std::thread thread_;
};

}  // namespace

// ---- main queue

TEST_F(MainLoopTest, MainQueueKeepsEachPostersOrder) {
    constexpr int kThreads = 4, kPerThread = 200;
    std::vector<std::pair<int, int>> ran;  // (poster, index); touched on the main thread only
    std::vector<std::thread> posters;
    posters.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([t, &ran] {
            for (int i = 0; i < kPerThread; ++i) {
                base::mainQueue().async([t, i, &ran] { ran.emplace_back(t, i); });
            }
        });
    }
    for (int i = 0; i < kPerThread; ++i)
        base::mainQueue().async([i, &ran] { ran.emplace_back(int(kThreads), i); });
    for (auto& poster : posters) poster.join();
    loop.runUntilIdle();

    ASSERT_EQ(ran.size(), size_t((kThreads + 1) * kPerThread));
    std::vector<int> next(kThreads + 1, 0);
    for (const auto& [poster, index] : ran) {
        EXPECT_EQ(index, next[poster]) << "poster " << poster;
        next[poster] = index + 1;
    }
}

TEST_F(MainLoopTest, TaskPostedByATaskRunsOnTheNextTurnAfterTheOthers) {
    std::vector<std::string> order;
    base::mainQueue().async([&] {
        order.push_back("a");
        base::mainQueue().async([&] { order.push_back("c"); });
    });
    base::mainQueue().async([&] { order.push_back("b"); });
    base::RunLoop::main().runOnce();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    base::RunLoop::main().runOnce();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(MainLoopTest, ReleaseOnNextTurnKeepsWhatItIsGivenUntilTheQueuesNextTurn) {
    auto view = std::make_shared<int>(1);
    auto recogniser = std::make_shared<std::string>("tap");
    std::weak_ptr<int> weakView = view;
    std::weak_ptr<std::string> weakRecogniser = recogniser;
    bool aliveDuringTurn = false;
    // Released from inside a task, as a tap that removes its own view: the rest of that task still
    // sees them, and they go on the turn after.
    base::mainQueue().async([&] {
        base::releaseOnNextTurn(std::move(view), std::move(recogniser));
        aliveDuringTurn = !weakView.expired() && !weakRecogniser.expired();
    });
    base::RunLoop::main().runOnce();
    EXPECT_TRUE(aliveDuringTurn);
    EXPECT_FALSE(weakView.expired());
    base::RunLoop::main().runOnce();
    EXPECT_TRUE(weakView.expired());
    EXPECT_TRUE(weakRecogniser.expired());
}

TEST_F(MainLoopTest, AfterRunsByTheClockInDueOrder) {
    struct Case {
        const char* name;
        double delay;
        bool fromOtherThread;
    };
    const Case cases[] = {
        {"three", 3, false}, {"one", 1, false},   {"two", 2, true},     {"one-again", 1, true},
        {"now", 0, false},   {"past", -5, false}, {"sixty", 60, false},
    };
    const double start = loop.now();
    std::vector<std::pair<std::string, double>> ran;  // name, clock time when it ran
    for (const auto& c : cases) {
        auto post = [&ran, &c] {
            base::mainQueue().after(c.delay, [&ran, &c] { ran.emplace_back(c.name, base::now()); });
        };
        if (c.fromOtherThread) {
            std::thread(post).join();
        } else {
            post();
        }
    }
    loop.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{{"now", start}, {"past", start}}));
    loop.advance(59.5);
    EXPECT_EQ(ran.size(), 6u);
    loop.advance(0.5);
    EXPECT_EQ(ran, (std::vector<std::pair<std::string, double>>{{"now", start},
                                                                {"past", start},
                                                                {"one", start + 1},
                                                                {"one-again", start + 1},
                                                                {"two", start + 2},
                                                                {"three", start + 3},
                                                                {"sixty", start + 60}}));
}

TEST_F(MainLoopTest, GlobalQueueRunsOffTheMainThreadAndSettleFollowsTheHandOvers) {
    EXPECT_TRUE(base::isMainThread());
    std::vector<std::string> steps;  // main thread only
    base::globalQueue().async([&steps] {
        const bool onMain = base::isMainThread();
        base::mainQueue().async([&steps, onMain] {
            steps.push_back(onMain ? "worker on main?" : "worker");
            base::globalQueue().after(5, [&steps] {
                // A slow request, in real time: settle() follows the hand-over whatever it takes.
                std::this_thread::sleep_for(10ms);
                base::mainQueue().async([&steps] { steps.push_back("late reply"); });
            });
        });
    });
    loop.settle();
    EXPECT_EQ(steps, (std::vector<std::string>{"worker"}));
    loop.advance(5);
    loop.settle();
    EXPECT_EQ(steps, (std::vector<std::string>{"worker", "late reply"}));
}

TEST_F(MainLoopTest, GlobalQueueGrowsSoBlockingTasksNeverStarve) {
    // Every task blocks until all have started: more than the minimum of eight must run at once.
    constexpr int kTasks = 20;
    std::mutex mutex;
    std::condition_variable cv;
    int started = 0;
    std::atomic<int> sawAll{0};
    for (int i = 0; i < kTasks; ++i) {
        base::globalQueue().async([&] {
            std::unique_lock lock(mutex);
            ++started;
            cv.notify_all();
            if (cv.wait_for(lock, kPatience, [&] { return started == kTasks; })) sawAll.fetch_add(1);
        });
    }
    EXPECT_TRUE(base::waitForGlobalQueue(30));
    EXPECT_EQ(sawAll.load(), kTasks);
}

// ---- turns, host and frames

TEST_F(MainLoopTest, TurnRunsTasksThenTimersThenEventsThenOneFrameWhenAsked) {
    std::vector<std::string> log;
    RecordingHost host(&log);
    base::RunLoop& runLoop = base::RunLoop::main();
    runLoop.setHost(&host);
    base::Timer::scheduled(0, false, [&] { log.push_back("timer"); });
    base::mainQueue().async([&] {
        log.push_back("task");
        runLoop.setNeedsFrame();
        runLoop.setNeedsFrame();
    });
    runLoop.runOnce();
    runLoop.runOnce();  // nothing dirty: no frame
    EXPECT_EQ(log, (std::vector<std::string>{"task", "timer", "events", "frame", "events"}));
    EXPECT_FALSE(runLoop.hasDueWork());
    runLoop.setHost(nullptr);
}

TEST_F(MainLoopTest, FrameAskedForWithoutHostWaitsForOne) {
    std::vector<std::string> log;
    RecordingHost host(&log);
    base::RunLoop& runLoop = base::RunLoop::main();
    runLoop.setNeedsFrame();
    loop.runUntilIdle();
    EXPECT_TRUE(runLoop.needsFrame());
    runLoop.setHost(&host);
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"events", "frame"}));
    EXPECT_FALSE(runLoop.needsFrame());
    runLoop.setHost(nullptr);
}

// ---- sleeping

TEST_F(MainLoopTest, IdleLoopSleepsUntilPostedToOrTheClockMoves) {
    base::RunLoop& runLoop = base::RunLoop::main();
    LoopThread thread;
    thread.sync([] {});
    const uint64_t turnsWhenIdle = runLoop.turns();
    // A real window of idle time is what is looked at: a loop that spun would turn thousands of times
    // in it. A slower machine only makes it turn less.
    std::this_thread::sleep_for(100ms);
    EXPECT_LE(runLoop.turns() - turnsWhenIdle, 1u) << "an idle loop keeps turning";

    // A timer far off on the manual clock: still asleep, until the clock passes its date.
    std::promise<double> fired;
    auto firedAt = fired.get_future();
    base::Timer::scheduled(60, false, [&] { fired.set_value(base::now()); });
    std::this_thread::sleep_for(50ms);  // a real window of idle time, as above
    EXPECT_LE(runLoop.turns() - turnsWhenIdle, 3u) << "a loop waiting for a manual-clock timer spins";
    const double due = loop.now() + 60;
    loop.clock().advance(60);
    ASSERT_TRUE(ready(firedAt));
    EXPECT_EQ(firedAt.get(), due);
}

TEST_F(MainLoopTest, LoopOnTheSystemClockSleepsUntilTheNextTimer) {
    base::setClock(nullptr);
    base::RunLoop& runLoop = base::RunLoop::main();
    LoopThread thread;
    auto far = base::Timer::scheduled(3600, false, [] {});
    std::promise<void> fired;
    auto future = fired.get_future();
    base::Timer::scheduled(0.02, false, [&] { fired.set_value(); });
    ASSERT_TRUE(ready(future));
    thread.sync([] {});
    const uint64_t turnsWhenIdle = runLoop.turns();
    std::this_thread::sleep_for(100ms);  // a real window of idle time, as above
    EXPECT_LE(runLoop.turns() - turnsWhenIdle, 1u);
    far->invalidate();
}

TEST_F(MainLoopTest, HostedLoopWaitsInTheHostAndIsWokenThroughIt) {
    BlockingHost host;
    base::RunLoop& runLoop = base::RunLoop::main();
    runLoop.setHost(&host);
    {
        LoopThread thread;
        thread.sync([] {});
        const uint64_t turnsWhenIdle = runLoop.turns();
        std::this_thread::sleep_for(50ms);  // a real window of idle time, as above
        EXPECT_LE(runLoop.turns() - turnsWhenIdle, 1u);
        EXPECT_LT(host.lastWait(), 0) << "with a manual clock the host should wait without limit";

        runLoop.setNeedsFrame();  // from this thread: wakes the loop for one frame
        thread.sync([] {});
        thread.sync([] {});  // the frame ends the turn; by this task's turn it was drawn
        EXPECT_EQ(host.frames(), 1);
    }
    runLoop.setHost(nullptr);
}

// The main thread is the one the process started on, fixed before any worker exists: a worker that
// reaches the main queue first does not take its place.
void workerReachesTheMainQueueFirst() {
    bool workerWasMain = true;
    std::thread worker([&] {
        base::mainQueue().async([] {});
        workerWasMain = base::isMainThread();
    });
    worker.join();
    std::_Exit(!workerWasMain && base::isMainThread() ? 0 : 3);
}

TEST(MainThreadDeathTest, IsTheStartThreadWhoeverReachesTheMainQueueFirst) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(workerReachesTheMainQueueFirst(), ::testing::ExitedWithCode(0), "");
}

// Slow pictures fill their own queue, a few at a time; a request on the global queue still runs at
// once.
TEST(PictureQueue, RunsAFewAtATimeAndNeverHoldsUpTheGlobalQueue) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, most = 0, finished = 0;
    bool release = false;
    constexpr int kPictures = 40;
    for (int i = 0; i < kPictures; ++i) {
        base::pictureQueue().async([&] {
            std::unique_lock lock(mutex);
            most = std::max(most, ++running);
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            --running;
            ++finished;
            changed.notify_all();
        });
    }
    std::promise<void> request;
    base::globalQueue().async([&] { request.set_value(); });
    EXPECT_EQ(request.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return running == 4; });
        EXPECT_EQ(finished, 0);
        release = true;
        changed.notify_all();
        changed.wait(lock, [&] { return finished == kPictures; });
    }
    EXPECT_EQ(most, 4);
}
