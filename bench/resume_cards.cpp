// The resume list's five cards (three resumes and the two copies at the ends) dragged from the first
// page to the last at the speed of a quick swipe, one frame at a time, each card with its photo; the
// whole screen is drawn at scale 2 every frame. Reports the frame times (p50, p99, worst) as counters;
// the target for the p99 is 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "FrameTimes.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "host/DeviceProfile.h"
#include "resume/ResumeCenterView.h"
#include "support/MainLoop.h"
#include "support/RequestFixture.h"
#include "ui/Button.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {

constexpr int kCards = 5;
constexpr double kPointsPerFrame = 3000.0 / 60;  // a quick swipe

gfx::Image photo(int seed) {
    std::vector<uint8_t> pixels(140 * 170 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 7 + seed * 31) % 251);
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    return gfx::Image::fromPixels(140, 170, 140 * 4, pixels.data(), 2);
}

void BM_ResumeCardsDrag(benchmark::State& state) {
    testsupport::TempDataFolder data;
    testsupport::MainLoop loop;
    host::DeviceProfile().apply();
    InitData::initData(InitData::Screen{});
    const double W = InitData::Width();
    const double H = InitData::Height();

    auto window = ui::make<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    auto scroll = ui::make<ui::ScrollView>(ui::Rect(0, 55, W, H));
    scroll->setPagingEnabled(true);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setContentSize(ui::Size(W * kCards, H));
    window->addSubview(scroll);
    for (int page = 0; page < kCards; ++page) {
        auto card = ui::make<ResumeCenterView>(ui::Rect(page * W, 0, W, H));
        card->setTitle("我的简历 " + std::to_string(page));
        card->setUpdateTime("2026-02-01");
        card->setCreatTime("2026-01-01");
        card->picture()->setImage(photo(page));
        scroll->addSubview(card);
    }
    ui::Renderer renderer;
    renderer.renderScreen();  // warm the text layouts and glyph caches, as a running app has them

    std::vector<double> frames;
    const double end = W * (kCards - 1);
    for (auto _ : state) {
        scroll->setContentOffset(ui::Point());
        renderer.renderScreen();
        for (double x = kPointsPerFrame;; x += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            scroll->setContentOffset(ui::Point(std::min(x, end), 0));
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (x >= end) break;
        }
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_ResumeCardsDrag)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
