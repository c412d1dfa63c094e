// The video resume screens at scale 2 on the default device: the time of each frame (the main loop's
// turn and the whole screen drawn) while the camera screen records and while the panel plays large,
// paced at 60 frames a second on the system clock; and the wait from the second tap on a 40 s take
// to the review screen (the take finished, re-encoded and handed over).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Paths.h"
#include "base/RunLoop.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "host/DeviceProfile.h"
#include "media/Capture.h"
#include "media/Player.h"
#include "resume/CaptureViewsController.h"
#include "resume/ProgressBar.h"
#include "resume/VideoPlayViewController.h"
#include "resume/VideoRecoderView.h"
#include "support/ScreenStub.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/Renderer.h"
#include "ui/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60;

// A data folder for the run, the device, the shared state and a window holding a stack whose root
// stands in for the resume overview.
struct Phone {
    fs::path data;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CustomNavigationController> stack;

    Phone() {
        std::string pattern = (fs::temp_directory_path() / "resume-bench-XXXXXX").string();
        data = mkdtemp(pattern.data());
        base::paths::setDataFolder(data);
        base::RunLoop::main().adoptCurrentThread();
        host::DeviceProfile().apply();
        InitData::initData();
        InitData::setAlertPresenter([](const InitData::AlertText&) {});
        media::resetCaptureStandIn();
        window = ui::make<ui::Window>();
        window->makeKeyAndVisible();
        stack = ui::make<CustomNavigationController>(ui::make<ScreenStub>("简历概况"));
        window->setRootViewController(stack);
    }
    ~Phone() {
        window->setRootViewController(nullptr);
        stack.reset();
        window.reset();
        base::RunLoop::main().runUntilIdle();
        std::error_code ignored;
        fs::remove_all(data, ignored);
        base::paths::setDataFolder({});
    }
};

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

struct FrameTimes {
    std::vector<double> wall;  // each frame's work, milliseconds of real time
    std::vector<double> cpu;   // the same in the main thread's CPU time (what a busy machine cannot stretch)
    std::vector<double> draw;  // the drawing's share, real time
};

// Runs frames for `seconds` of real time at 60 a second.
FrameTimes frames(double seconds) {
    base::RunLoop& loop = base::RunLoop::main();
    ui::Renderer renderer;
    renderer.renderScreen();
    FrameTimes times;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    auto next = Clock::now();
    while (Clock::now() < end) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        loop.runOnce(false);
        const auto drawStart = Clock::now();
        const gfx::Canvas& frame = renderer.renderScreen();
        benchmark::DoNotOptimize(frame.data());
        times.draw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - drawStart).count());
        times.wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        times.cpu.push_back(threadCpuMs() - cpuStart);
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame));
        std::this_thread::sleep_until(next);
    }
    return times;
}

double percentile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
}

void report(benchmark::State& state, const FrameTimes& times) {
    state.counters["frames"] = double(times.wall.size());
    state.counters["p50_ms"] = percentile(times.wall, 0.5);
    state.counters["p99_ms"] = percentile(times.wall, 0.99);
    state.counters["max_ms"] = percentile(times.wall, 1);
    state.counters["p99_cpu_ms"] = percentile(times.cpu, 0.99);
    state.counters["p99_draw_ms"] = percentile(times.draw, 0.99);
    state.counters["within_16_7ms"] = percentile(times.wall, 0.99) <= 16.7 ? 1 : 0;
}

// The camera screen's buttons, pressed as a person's tap would; its progress bar.
void press(CaptureViewsController& capture, const char* picture) {
    if (ui::Button* button = testsupport::findButtonWithImageIn(picture, capture.view().get()))
        button->sendActions(ui::ControlEvent::TouchUpInside);
}
void pressRecord(CaptureViewsController& capture) {
    press(capture, "video_longvideo_btn_shoot.png");
}
bool takeWrites(CaptureViewsController& capture) {
    auto* bar = testsupport::findIn<ProgressBar>(capture.view().get());
    return bar && !bar->progressViewArray().empty();
}

void BM_FrameWhileRecording(benchmark::State& state) {
    base::setClock(nullptr);
    Phone phone;
    for (auto _ : state) {
        auto capture = ui::make<CaptureViewsController>();
        phone.stack->pushAndDisplayViewController(capture);
        frames(0.6);  // the mask slides away
        pressRecord(*capture);
        while (!takeWrites(*capture)) base::RunLoop::main().runOnce(true);
        report(state, frames(double(state.range(0))));
        press(*capture, "record_close_normal.png");
        frames(0.2);
    }
}
BENCHMARK(BM_FrameWhileRecording)->Arg(5)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// A take of `seconds` written through the capture simulator on a manual clock (fast).
fs::path recordMovie(const fs::path& file, double seconds) {
    base::RunLoop& loop = base::RunLoop::main();
    auto clock = std::make_shared<base::ManualClock>();
    base::setClock(clock);
    auto session = media::CaptureSession::make();
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Video)));
    session->addInput(
        media::CaptureDeviceInput::make(media::CaptureDevice::defaultDevice(media::MediaType::Audio)));
    auto output = media::CaptureMovieFileOutput::make();
    session->addOutput(output);
    session->startRunning();
    struct Done : media::RecordingDelegate {
        bool finished = false;
        void didFinishRecording(media::CaptureMovieFileOutput&, const fs::path&,
                                const std::optional<media::Error>&) override {
            finished = true;
        }
    };
    auto done = std::make_shared<Done>();
    output->startRecording(file, done);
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
    base::setClock(nullptr);
    return file;
}

void BM_FrameWhilePanelPlaysLarge(benchmark::State& state) {
    Phone phone;
    const fs::path take = recordMovie(phone.data / "20260102030405.mp4", 12);
    for (auto _ : state) {
        auto review = ui::make<VideoPlayViewController>(take.string(), 12, false);
        phone.stack->pushAndDisplayViewController(review);
        const auto panel = [&] { return testsupport::findIn<VideoRecoderView>(review->view().get()); };
        while (!panel() || panel()->playerItem()->status() != media::PlayerItemStatus::ReadyToPlay)
            base::RunLoop::main().runOnce(true);
        panel()->playAction();
        frames(0.4);  // grown to the large layout
        report(state, frames(double(state.range(0))));
        phone.stack->popViewControllers(1);
        frames(0.2);
    }
}
BENCHMARK(BM_FrameWhilePanelPlaysLarge)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

void BM_SecondTapToReviewScreen(benchmark::State& state) {
    Phone phone;
    base::RunLoop& loop = base::RunLoop::main();
    for (auto _ : state) {
        auto clock = std::make_shared<base::ManualClock>();
        base::setClock(clock);
        auto capture = ui::make<CaptureViewsController>();
        phone.stack->pushAndDisplayViewController(capture);
        pressRecord(*capture);
        // The take starts writing on the recorder's own thread: looked at between turns (set-up).
        while (!takeWrites(*capture)) {
            loop.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Up to just below the cap, a tick at a time.
        for (int tick = 0; tick < int(state.range(0)) * 20 - 1; ++tick) {
            clock->advance(0.05);
            loop.runUntilIdle();
        }
        const auto tapped = Clock::now();
        pressRecord(*capture);
        // What is measured: the real time until the review screen is on top, looked at every
        // millisecond between turns.
        while (!dynamic_cast<VideoPlayViewController*>(phone.stack->topViewController())) {
            loop.runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.counters["tap_to_review_s"] = std::chrono::duration<double>(Clock::now() - tapped).count();
        phone.stack->popViewControllers(1);
        loop.runUntilIdle();
        base::setClock(nullptr);
    }
}
BENCHMARK(BM_SecondTapToReviewScreen)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
