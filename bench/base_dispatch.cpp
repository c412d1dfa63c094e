// Cost of handing work to the main run loop: posting and running main-queue tasks, and scheduling,
// firing and invalidating timers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"

namespace {

// The benchmark's thread runs the loop, under a manual clock so timers fire only when told.
struct OnMainLoop {
    std::shared_ptr<base::ManualClock> clock = std::make_shared<base::ManualClock>();
    OnMainLoop() {
        base::RunLoop::main().adoptCurrentThread();
        base::setClock(clock);
    }
    ~OnMainLoop() {
        base::RunLoop::main().discardPending();
        base::setClock(nullptr);
    }
};

// One task posted and run by one turn.
void BM_MainQueuePostAndRunOne(benchmark::State& state) {
    OnMainLoop on;
    base::RunLoop& loop = base::RunLoop::main();
    int64_t ran = 0;
    for (auto _ : state) {
        base::mainQueue().async([&ran] { ++ran; });
        loop.runOnce();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MainQueuePostAndRunOne);

// A burst of tasks posted, then run by one turn.
void BM_MainQueuePostAndRunBurst(benchmark::State& state) {
    OnMainLoop on;
    base::RunLoop& loop = base::RunLoop::main();
    const int64_t burst = state.range(0);
    int64_t ran = 0;
    for (auto _ : state) {
        for (int64_t i = 0; i < burst; ++i) base::mainQueue().async([&ran] { ++ran; });
        loop.runOnce();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_MainQueuePostAndRunBurst)->Arg(1000);

// A worker posting to the main queue while the main thread runs it.
void BM_MainQueuePostFromWorker(benchmark::State& state) {
    OnMainLoop on;
    base::RunLoop& loop = base::RunLoop::main();
    constexpr int kTasks = 1000;
    std::atomic<int> ran{0};
    for (auto _ : state) {
        ran = 0;
        base::globalQueue().async([&ran] {
            for (int i = 0; i < kTasks; ++i) base::mainQueue().async([&ran] { ran.fetch_add(1); });
        });
        while (ran.load() < kTasks) loop.runOnce(true);
    }
    base::waitForGlobalQueue(10);
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_MainQueuePostFromWorker)->UseRealTime();

// Scheduling and invalidating a timer among `range(0)` other scheduled timers.
void BM_TimerScheduleAndInvalidate(benchmark::State& state) {
    OnMainLoop on;
    std::vector<std::shared_ptr<base::Timer>> others;
    for (int64_t i = 0; i < state.range(0); ++i)
        others.push_back(base::Timer::scheduled(double(i % 60) + 1, true, [] {}));
    for (auto _ : state) {
        auto timer = base::Timer::scheduled(30, false, [] {});
        timer->invalidate();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerScheduleAndInvalidate)->Arg(0)->Arg(100);

// A one-shot timer scheduled, come due and fired by one turn.
void BM_TimerScheduleAndFire(benchmark::State& state) {
    OnMainLoop on;
    base::RunLoop& loop = base::RunLoop::main();
    int64_t fired = 0;
    for (auto _ : state) {
        base::Timer::scheduled(1, false, [&fired] { ++fired; });
        on.clock->advance(1);
        loop.runOnce();
    }
    benchmark::DoNotOptimize(fired);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerScheduleAndFire);

// A repeating timer's firing: one turn with one due timer.
void BM_RepeatingTimerTick(benchmark::State& state) {
    OnMainLoop on;
    base::RunLoop& loop = base::RunLoop::main();
    int64_t ticks = 0;
    auto timer = base::Timer::scheduled(0.05, true, [&ticks] { ++ticks; });
    for (auto _ : state) {
        on.clock->advance(0.05);
        loop.runOnce();
    }
    timer->invalidate();
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RepeatingTimerTick);

}  // namespace

BENCHMARK_MAIN();
