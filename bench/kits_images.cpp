// The image loader filling a list: 100 cells ask for 30 distinct pictures from a loopback server.
// Cold: empty caches (every picture downloaded once, decoded, written to disk). Warm from disk: a
// fresh start with the disk cache filled. Warm from memory: everything in the memory cache. The time
// runs until every cell shows its picture; the counters give the memory cache's bytes and the
// requests the server saw.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Paths.h"
#include "base/RunLoop.h"
#include "gfx/Canvas.h"
#include "kits/ImageLoader.h"
#include "ui/ImageView.h"

namespace {

constexpr int kCells = 100;
constexpr int kPictures = 30;
constexpr int kSide = 160;  // pixels: a list thumbnail at scale 2

// A picture that does not compress to nothing: bands and circles in colours of its own.
std::string picturePng(int index) {
    gfx::Canvas canvas({double(kSide), double(kSide)});
    auto& p = canvas.painter();
    for (int band = 0; band < 16; ++band) {
        p.fillRect({0, band * 10.0, double(kSide), 10},
                   gfx::Color::rgb((index * 37 + band * 11) % 256, (index * 91 + band * 7) % 256,
                                   (band * 53) % 256));
    }
    for (int c = 0; c < 6; ++c) {
        p.fillEllipse({double((c * 29 + index * 13) % 120), double((c * 41 + index * 7) % 120), 40, 40},
                      gfx::Color::rgba((c * 97) % 256, (index * 19) % 256, (c * 61 + index) % 256, 0.7));
    }
    return canvas.pngData();
}

class PictureServer {
  public:
    PictureServer() {
        for (int i = 0; i < kPictures; ++i) pictures_.push_back(picturePng(i));
        server_.Get(R"(/img/(\d+)\.png)",
                    [this](const httplib::Request& request, httplib::Response& response) {
                        ++requests_;
                        const int index = std::atoi(request.matches[1].str().c_str());
                        if (index < 0 || index >= kPictures) {
                            response.status = 404;
                            return;
                        }
                        response.set_content(pictures_[size_t(index)], "image/png");
                    });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The library tells no start: its flag is looked at until it is up.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~PictureServer() {
        server_.stop();
        thread_.join();
    }
    std::string url(int index) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/img/" + std::to_string(index) + ".png";
    }
    int requests() const { return requests_; }

  private:
    httplib::Server server_;
    std::thread thread_;
    std::vector<std::string> pictures_;
    std::atomic<int> requests_{0};
    int port_ = 0;
};

struct Setup {
    std::filesystem::path folder;
    PictureServer server;
    gfx::Image placeholder = gfx::Canvas({4, 4}).image();
    Setup() {
        char pattern[] = "/tmp/kelvaro-bench-images-XXXXXX";
        folder = mkdtemp(pattern);
        base::paths::setDataFolder(folder);
        base::RunLoop::main().adoptCurrentThread();
        kits::resetImageLoader();
    }
    ~Setup() {
        kits::resetImageLoader();
        base::RunLoop::main().discardPending();
        base::paths::setDataFolder({});
        std::filesystem::remove_all(folder);
    }
};

// Asks for the pictures in 100 fresh cells and runs the main loop until each shows its own.
void fillCells(Setup& setup) {
    std::vector<std::shared_ptr<ui::ImageView>> cells;
    cells.reserve(kCells);
    for (int i = 0; i < kCells; ++i) {
        cells.push_back(ui::make<ui::ImageView>(ui::Rect(0, 0, 80, 80)));
        kits::ImageLoader::shared().setImage(*cells.back(), setup.server.url(i % kPictures),
                                             setup.placeholder);
    }
    const auto shown = [&] {
        for (const auto& cell : cells) {
            if (cell->image() == setup.placeholder) return false;
        }
        return true;
    };
    while (!shown()) base::RunLoop::main().runOnce(true);
}

void report(benchmark::State& state, Setup& setup, int requestsBefore) {
    state.counters["cache_bytes"] = double(kits::ImageLoader::shared().memoryCost());
    state.counters["requests_per_fill"] = benchmark::Counter(double(setup.server.requests() - requestsBefore),
                                                             benchmark::Counter::kAvgIterations);
}

void BM_ImagesCold(benchmark::State& state) {
    Setup setup;
    const int before = setup.server.requests();
    for (auto _ : state) {
        state.PauseTiming();
        kits::resetImageLoader();
        kits::ImageLoader::shared().clearDisk();
        state.ResumeTiming();
        fillCells(setup);
    }
    report(state, setup, before);
}
BENCHMARK(BM_ImagesCold)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImagesWarmFromDisk(benchmark::State& state) {
    Setup setup;
    fillCells(setup);
    const int before = setup.server.requests();
    for (auto _ : state) {
        state.PauseTiming();
        kits::resetImageLoader();  // a new launch: only the disk cache is left
        state.ResumeTiming();
        fillCells(setup);
    }
    report(state, setup, before);
}
BENCHMARK(BM_ImagesWarmFromDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImagesWarmFromMemory(benchmark::State& state) {
    Setup setup;
    fillCells(setup);
    const int before = setup.server.requests();
    for (auto _ : state) fillCells(setup);
    report(state, setup, before);
}
BENCHMARK(BM_ImagesWarmFromMemory)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
