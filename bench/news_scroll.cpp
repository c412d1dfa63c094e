// The news list scrolled from top to bottom at the speed of a fast flick, one frame at a time: 200
// news rows with pictures (20 different ones, already in the picture cache, as after a first look),
// each frame moving the content, taking the pictures that came from the cache on the main queue, and
// drawing the whole screen at scale 2. Reports the frame times (p50, p99, worst) as counters; the
// target for the p99 is 8.3 ms (half a 60-Hz frame).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "FrameTimes.h"
#include "base/Queue.h"
#include "browse/NewsTableViewCell.h"
#include "core/DealCacheController.h"
#include "host/DeviceProfile.h"
#include "support/FakeService.h"
#include "support/MainLoop.h"
#include "support/RequestFixture.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

constexpr int kRows = 200;
constexpr int kPictures = 20;
constexpr double kPointsPerFrame = 8000.0 / 60;  // a fast flick

std::string pictureBytes(int n) {
    std::vector<uint32_t> pixels(150 * 100);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = 0xFF000000u | uint32_t(n * 9973 + i * 31) % 0xFFFFFFu;
    return gfx::Image::fromPixels(150, 100, 150 * 4, reinterpret_cast<const uint8_t*>(pixels.data()))
        .pngData();
}

struct News final : ui::TableViewDataSource, ui::TableViewDelegate {
    std::string base;
    int numberOfRows(ui::TableView&, int) override { return kRows; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override {
        return NewsTableViewCell::kHeight;
    }
    ui::TableViewCellPtr cellForRow(ui::TableView&, const ui::IndexPath& ip) override {
        auto cell = ui::make<NewsTableViewCell>();
        cell->setType(std::to_string(ip.row % 4 + 1), "本市春季招聘会将于下月举行 " + std::to_string(ip.row),
                      "届时将有数百家企业到场，提供上千个岗位，欢迎求职者携带简历参加。",
                      base + "/pic/" + std::to_string(ip.row % kPictures) + ".png");
        return cell;
    }
};

// Every worker of the picture queue takes a marker that waits for the others: once all of them run,
// every earlier picture is done.
void waitForPictures() {
    auto started = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < base::kPictureQueueThreads; ++i) {
        base::pictureQueue().async([started] {
            started->fetch_add(1);
            while (started->load() < base::kPictureQueueThreads) std::this_thread::yield();
        });
    }
    while (started->load() < base::kPictureQueueThreads) std::this_thread::yield();
}

void BM_NewsScroll(benchmark::State& state) {
    testsupport::TempDataFolder data;
    testsupport::MainLoop loop;
    testsupport::FakeService service;
    for (int n = 0; n < kPictures; ++n)
        service.onGet("/pic/" + std::to_string(n) + ".png", testsupport::Reply::raw(pictureBytes(n)));
    for (int n = 0; n < kPictures; ++n)
        DealCacheController().getImageData(service.baseUrl() + "/pic/" + std::to_string(n) + ".png");

    host::DeviceProfile().apply();
    auto window = ui::make<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    auto news = std::make_shared<News>();
    news->base = service.baseUrl();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 64, 320, 504));
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setDataSource(news);
    table->setDelegate(news);
    window->addSubview(table);
    ui::Renderer renderer;
    renderer.renderScreen();

    std::vector<double> frames;
    for (auto _ : state) {
        table->setContentOffset(ui::Point());
        waitForPictures();
        loop.runUntilIdle();
        renderer.renderScreen();
        const double end = table->maxContentOffset().y;
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            table->setContentOffset(ui::Point(0, std::min(y, end)));
            loop.runUntilIdle();  // the pictures read so far
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
        waitForPictures();
        loop.runUntilIdle();
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_NewsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
