// The jobs tab's list in the headless host with 200 rows, loaded through its own paging from a fake
// service (the first page when it shows, then 19 pulls past its end), then scrolled from top to bottom
// at the speed of a fast flick, one frame at a time, each frame drawn at scale 2. Reports the frame
// times over the scroll (p50, p99, worst) as counters; the target for the p99 is 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "Phone.h"
#include "base/Json.h"
#include "browse/FindResumeViewController.h"
#include "browse/JobsListViews.h"
#include "support/AppScreenFixture.h"
#include "ui/Make.h"
#include "ui/TableView.h"

namespace {

constexpr int kPages = 20;
constexpr double kPointsPerFrame = 8000.0 / 60;  // a fast flick

testsupport::Reply page(int index) {
    static const char* kTitles[] = {"高级软件工程师", "销售经理", "行政助理", "平面设计师", "财务会计"};
    static const char* kCompanies[] = {"Kelvaro招聘网络科技有限公司", "深圳市南山区科技园某公司",
                                       "广州天河商务中心"};
    base::Json rows = base::Json::array();
    for (int i = 0; i < 10; ++i) {
        const int n = index * 10 + i;
        const int low = 3000 + n % 7 * 1000;
        rows.push_back({{"id", n + 1},
                        {"jobs_name", std::string(kTitles[n % 5]) + " " + std::to_string(n)},
                        {"companyname", kCompanies[n % 3]},
                        {"wage_cn", std::to_string(low) + "-" + std::to_string(low + 4000)},
                        {"refreshtime", "2026-11-" + std::to_string(10 + n % 20)}});
    }
    return testsupport::Reply::status(1, rows);
}

void BM_JobListScroll(benchmark::State& state) {
    Phone phone;
    std::vector<testsupport::Reply> pages;
    pages.reserve(kPages);
    for (int i = 0; i < kPages; ++i) pages.push_back(page(i));
    phone.service.sequence("jobs", "", pages);

    auto list = phone.open(ui::make<FindResumeViewController>());
    ui::TableView& table = *jobslist::table(*list);
    for (int pull = 1; pull < kPages; ++pull) {
        table.setContentOffset(table.maxContentOffset());
        phone.settle();
        gfx::Point center;
        host::HeadlessHost::visibleCenter(table, center);
        phone.device->drag(center, {center.x, center.y - 200});
        phone.advance(1);
    }
    if (jobslist::rowCount(*list) != size_t(kPages) * 10) {
        state.SkipWithError(
            ("the list shows " + std::to_string(jobslist::rowCount(*list)) + " rows").c_str());
        return;
    }
    table.setContentOffset({0, 0});
    phone.device->render();  // warm the text layouts and glyph caches, as a running app has them

    std::vector<double> frames;
    for (auto _ : state) {
        table.setContentOffset({0, 0});
        phone.device->render();
        const double end = table.maxContentOffset().y;
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            table.setContentOffset({0, std::min(y, end)});
            const gfx::Canvas& frame = phone.device->render();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
    }
    state.counters["rows"] = double(jobslist::rowCount(*list));
    reportFrames(state, frames);
    phone.closeStack();
}
BENCHMARK(BM_JobListScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
