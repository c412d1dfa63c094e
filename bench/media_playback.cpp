// Playing a 40 s take at play speed (system clock) with a layer showing its frames: the share of one
// core that decoding and showing take.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "media/Capture.h"
#include "media/Player.h"
#include "ui/View.h"

namespace {

namespace fs = std::filesystem;

// Tells recordTake that the recorder has closed the take; the error, if there is one, is not kept.
struct Done : media::RecordingDelegate {
    bool finished = false;
    void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                            const std::optional<media::Error>&) override {
        finished = true;
    }
};

// A take of `seconds` written on a manual clock (fast).
void recordTake(const fs::path& file, double seconds) {
    // The loop must already belong to the calling thread: the benchmark adopts it before calling
    // here.
    base::RunLoop& loop = base::RunLoop::main();
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    media::resetCaptureStandIn();
    auto session = media::CaptureSession::make();
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Video)));
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
    auto output = media::CaptureMovieFileOutput::make();
    session->addOutput(output);
    session->startRunning();
    auto done = std::make_shared<Done>();
    output->startRecording(file, done);
    // Forty seconds are 400 steps of 0.1 s; the small margin absorbs the rounding of the summed
    // steps, which could otherwise add one more.
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
        clock->advance(0.1);
        loop.runUntilIdle();
    }
    output->stopRecording();
    // The take is finished on the recorder's own thread, in real time; its end is looked at between
    // turns of the loop (set-up, not measured).
    while (!done->finished) {
        loop.runUntilIdle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Playback is measured on the system clock, so the manual one has to go before this returns.
    base::setClock(nullptr);
}

// Processor time used by the whole process, over all its threads, so decoding done off the main
// thread is counted as well. Only differences between two calls are meaningful.
double cpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Records the take first, outside the measured loop, then plays it to its end while turning the
// main loop and counting the frames that change.
void BM_PlayTakeAtPlaySpeed(benchmark::State& state) {
    base::RunLoop& loop = base::RunLoop::main();
    loop.adoptCurrentThread();
    std::string pattern = (fs::temp_directory_path() / "media-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(pattern.data());
    const fs::path take = dir / "take.mp4";
    recordTake(take, double(state.range(0)));
    for (auto _ : state) {
        // Loading the item and building the player come before cpuStart and start, so the counters
        // leave them out, though the benchmark's own iteration time includes them.
        auto item = media::PlayerItem::make(media::Asset::withFile(take));
        while (item->status() == media::PlayerItemStatus::Unknown) loop.runOnce(true);
        auto player = media::Player::make(item);
        auto layer = ui::make<media::PlayerLayer>(player);
        layer->setFrame(gfx::Rect(0, 0, 320, 240));
        bool ended = false;
        // Listens for the end of this item only. The callback sets the local flag by reference,
        // and the loop below looks at it after each turn.
        auto watch = base::NotificationCenter::defaultCenter().add(
            media::kPlayerItemDidPlayToEndTimeNotification, item.get(),
            [&](const base::Notification&) { ended = true; });
        int frames = 0;
        gfx::Image last;
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        player->play();
        while (!ended) {
            loop.runOnce(true);
            // Counts a frame when the player's picture differs from the last one seen. Several
            // changes within one turn of the loop count once, so the number is of frames seen
            // here, not of frames decoded.
            if (!(player->currentFrame() == last)) {
                last = player->currentFrame();
                ++frames;
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // 10 s of processor time over 40 s of playing gives 25. Work spread over several threads
        // can bring it above 100.
        state.counters["cpu_percent_of_one_core"] = 100 * (cpuSeconds() - cpuStart) / wall;
        state.counters["frames_shown"] = frames;
        state.counters["wall_s"] = wall;
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
// The argument is the length of the take in seconds. One iteration already lasts as long as the
// take plays.
BENCHMARK(BM_PlayTakeAtPlaySpeed)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
