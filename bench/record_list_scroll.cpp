// The favourite-jobs list with 200 records, paged in from a local fake service as a member
// would pull them, then scrolled from top to bottom at the speed of a fast flick, one frame at a time,
// drawing the whole screen at scale 2. The list makes a new cell for every row it shows. Reports the
// frame times over the scroll (p50, p99, worst); a frame at 60 Hz has 16.7 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "Phone.h"
#include "account/ColloctionViewController.h"
#include "base/Json.h"
#include "core/InitData.h"
#include "frame/CustomNavigationController.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

namespace {

constexpr int kRecords = 200;
constexpr double kPointsPerFrame = 8000.0 / 60;

void BM_RecordListScroll(benchmark::State& state) {
    Rig rig;
    base::Json rows = base::Json::array();
    for (int i = 0; i < ColloctionViewController::kPageSize; ++i) {
        rows.push_back({{"jobs_id", i + 1},
                        {"jobs_name", "高级软件工程师 " + std::to_string(i)},
                        {"company_name", "Kelvaro招聘网络科技有限公司"},
                        {"addtime", "2026-03-1" + std::to_string(i)},
                        {"wage_cn", "5000-8000"}});
    }
    rig.service.on("favorites", testsupport::Reply::status(1, rows));
    InitData::setUser(T_User{.ID = 1, .username = "anna", .userpwd = "secret1", .utype = 2});
    auto list = ui::make<ColloctionViewController>();
    list->setType(3, 0);
    rig.host(ui::make<CustomNavigationController>(list));
    while (list->list().rows().size() < size_t(kRecords)) {
        list->refreshViewDidLoading(*list->footView());
        rig.advance(2);
    }
    ui::TableView& table = *list->mainTableView();
    ui::Renderer renderer;
    renderer.renderScreen();

    std::vector<double> frames;
    for (auto _ : state) {
        table.setContentOffset(ui::Point());
        renderer.renderScreen();
        const double end = table.maxContentOffset().y;
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            table.setContentOffset(ui::Point(0, std::min(y, end)));
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
    }
    state.counters["rows"] = double(list->list().rows().size());
    reportFrames(state, frames);
}
BENCHMARK(BM_RecordListScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
