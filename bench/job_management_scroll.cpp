// The company's job list with 200 jobs paged in from a local fake service as the company would pull
// them, an action row open near the top, then scrolled from top to bottom at the speed of a fast
// flick, one frame at a time, drawing the whole screen at scale 2. Reports the frame times over the
// scroll (p50, p99, worst); a frame at 120 Hz has 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "Phone.h"
#include "base/Json.h"
#include "core/InitData.h"
#include "employer/ManageViewController.h"
#include "frame/CustomNavigationController.h"
#include "frame/KSRefreshView.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"

namespace {

constexpr int kJobs = 200;
constexpr double kPointsPerFrame = 8000.0 / 60;

void BM_JobManagementScroll(benchmark::State& state) {
    Rig rig;
    std::vector<testsupport::Reply> pages;
    for (int first = 1; first <= kJobs; first += ManageViewController::kPageSize) {
        base::Json rows = base::Json::array();
        for (int i = first; i < first + ManageViewController::kPageSize; ++i) {
            rows.push_back({{"id", i},
                            {"jobs_name", "高级软件工程师 " + std::to_string(i)},
                            {"nature_cn", "全职"},
                            {"district_cn", "杭州/西湖区"},
                            {"click", 120 + i},
                            {"countresume", i % 13},
                            {"addtime", "2026-03-14 09:30:00"}});
        }
        pages.push_back(testsupport::Reply::status(1, rows));
    }
    pages.push_back(testsupport::Reply::status(1, base::Json::array()));
    rig.service.sequence("jobs_list", "", pages);
    InitData::setUser(T_User{.ID = 2, .username = "acme", .userpwd = "pw", .utype = 1, .profile = true});
    auto list = ui::make<ManageViewController>();
    rig.host(ui::make<CustomNavigationController>(list));
    rig.advance(0.5);
    // The jobs the table holds (no action row is open while it pages).
    const auto held = [&] {
        return size_t(testsupport::findIn<ui::TableView>(list->view().get())->numberOfRows(0));
    };
    while (held() < size_t(kJobs)) {
        const size_t before = held();
        auto* more = testsupport::findIn<ui::TableView>(list->view().get())->footer().get();
        list->refreshViewDidLoading(*dynamic_cast<KSRefreshView*>(more));
        rig.advance(2.5);
        if (held() == before) break;
    }
    ui::TableView& table = *testsupport::findIn<ui::TableView>(list->view().get());
    list->didSelectRow(table, ui::IndexPath{0, 2});  // an action row open under the third job
    rig.advance(0.5);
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
    state.counters["jobs"] = double(held() - 1);  // less the open action row
    state.counters["rows"] = double(table.numberOfRows(0));
    reportFrames(state, frames);
}
BENCHMARK(BM_JobManagementScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
