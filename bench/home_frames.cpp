// The home tab at scale 2 with its pictures in the memory cache: three ads in the rolling carousel,
// three video places and two company places with their pictures. A finger holds the page and drags it
// down and up (the page bounces on its rubber band) for 12 s of 60 Hz frames, while the carousel rolls
// on every 3 s and its steps animate. Each frame: the finger's move, 1/60 s of timers and animations
// on the run loop, and the whole screen drawn. Reports the frame times (p50, p99, worst) as counters;
// a frame at 60 Hz has 16.7 ms, the target for the p99 is 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "base/Json.h"
#include "base/Reachability.h"
#include "browse/HomeViews.h"
#include "browse/RootViewController.h"
#include "core/InitData.h"
#include "frame/Carousel.h"
#include "frame/CustomNavigationController.h"
#include "gfx/Image.h"
#include "host/HeadlessHost.h"
#include "kits/ImageLoader.h"
#include "support/FakeService.h"
#include "support/MainLoop.h"
#include "support/RequestFixture.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kFrames = 12 * 60;
constexpr double kDragPoints = 120;  // how far the finger goes down before it comes back up
constexpr int kFramesPerSweep = 60;  // down in one second, up in the next

// A picture of w x h points at scale 2, with a gradient so it does not compress to nothing.
std::string png(int w, int h, uint32_t tint) {
    const int pw = w * 2, ph = h * 2;
    std::vector<uint32_t> px(size_t(pw) * size_t(ph));
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x)
            px[size_t(y) * size_t(pw) + size_t(x)] =
                0xff000000u | (uint32_t(x * 255 / pw) << 16) | (uint32_t(y * 255 / ph) << 8) | (tint & 0xff);
    return gfx::Image::fromPixels(pw, ph, pw * 4, reinterpret_cast<const uint8_t*>(px.data()), 2).pngData();
}

void BM_HomeTabFrames(benchmark::State& state) {
    testsupport::TempDataFolder data;
    testsupport::MainLoop loop;
    testsupport::FakeService service;
    host::HeadlessHost device;  // 320 x 568 points at scale 2
    kits::resetImageLoader();
    InitData::setServiceUrl(service.baseUrl());
    InitData::setAlertPresenter([](const InitData::AlertText&) {});
    InitData::initData();
    base::setReachability(std::make_shared<base::FixedReachability>(true));

    // The home page: three ads, five videos, two companies, each with its picture.
    base::Json page = {{"ad_list", base::Json::array()},
                       {"video_list", base::Json::array()},
                       {"company_list", base::Json::array()}};
    for (int i = 0; i < 3; ++i) {
        const std::string path = "/pic/ad" + std::to_string(i) + ".png";
        service.onGet(path, testsupport::Reply::raw(png(320, 135, uint32_t(60 * i))));
        page["ad_list"].push_back({{"img_path", service.baseUrl() + path}});
    }
    for (int i = 0; i < 5; ++i) {
        const std::string path = "/pic/video" + std::to_string(i) + ".png";
        service.onGet(path, testsupport::Reply::raw(png(90, 66, uint32_t(40 * i))));
        page["video_list"].push_back({{"id", 17 + i},
                                      {"title", "王芳 · 软件工程师" + std::to_string(i)},
                                      {"photo_img", service.baseUrl() + path}});
    }
    for (int i = 0; i < 2; ++i) {
        const std::string path = "/pic/logo" + std::to_string(i) + ".png";
        service.onGet(path, testsupport::Reply::raw(png(95, 66, uint32_t(90 * i))));
        page["company_list"].push_back({{"id", 7 + i},
                                        {"companyname", "Kelvaro招聘网络科技有限公司"},
                                        {"logo", service.baseUrl() + path}});
    }
    service.on("index", testsupport::Reply::status(1, page));
    T_Subsite site;
    site.s_id = 4;
    site.s_sitename = "北京";
    InitData::setSubsite(site);

    auto home = ui::make<RootViewController>();
    auto stack = ui::make<CustomNavigationController>(home);
    auto tabs = ui::make<ui::TabBarController>();
    tabs->setViewControllers({ui::make<ui::NavigationController>(stack)});
    auto window = ui::make<ui::Window>();
    window->makeKeyAndVisible();
    window->setRootViewController(tabs);
    loop.settle();  // the reply drawn and the pictures that show fetched into the memory cache
    // The ads the carousel rolls to later, fetched too.
    std::vector<std::shared_ptr<ui::ImageView>> fetchers;
    for (const auto& ad : page["ad_list"]) {
        fetchers.push_back(ui::make<ui::ImageView>());
        kits::ImageLoader::shared().setImage(*fetchers.back(), ad["img_path"].get<std::string>());
    }
    loop.settle();
    fetchers.clear();
    if (!home->sourceDict() || kits::ImageLoader::shared().memoryCount() < 3 + 3 + 2) {
        state.SkipWithError("the home page or its pictures did not arrive");
        return;
    }

    ui::Renderer renderer;
    renderer.renderScreen();  // warm the text layouts and glyph caches, as a running app has them
    std::vector<double> frames;
    int rolls = 0;
    int dragged = 0;  // frames with the page off its rest
    for (auto _ : state) {
        const ui::Point start(160, 330);  // on the video box, below the carousel
        device.touchDown(start);
        size_t lastItem = 0;
        for (int f = 1; f <= kFrames; ++f) {
            const int phase = f % (2 * kFramesPerSweep);
            const double along = phase < kFramesPerSweep ? phase : 2 * kFramesPerSweep - phase;
            const ui::Point finger(start.x, start.y + kDragPoints * along / kFramesPerSweep);
            const auto begin = std::chrono::steady_clock::now();
            device.touchMove(finger);
            device.wait(kFrame);
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
            if (homeviews::page(*home)->isDragging() && homeviews::page(*home)->contentOffset().y < 0)
                ++dragged;
            const auto shown = homeviews::carousel(*home)->cycleCollectionView().indexPathsForVisibleItems();
            if (!shown.empty() && size_t(shown.back().item()) > lastItem) {
                lastItem = size_t(shown.back().item());
                ++rolls;
            }
        }
        device.touchUp(start);
        device.wait(1);
    }
    if (rolls == 0 || dragged == 0) state.SkipWithError("the carousel did not roll or the page did not move");
    state.counters["rolls"] = double(rolls);
    state.counters["dragged"] = double(dragged);
    reportFrames(state, frames);

    window->setRootViewController(nullptr);
    loop.settle();
    base::setReachability(nullptr);
    InitData::setAlertPresenter(nullptr);
    InitData::resetProcessState();
}
BENCHMARK(BM_HomeTabFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
