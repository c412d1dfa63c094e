// A full resume (five entries in every section) in the person's preview, loaded from a local fake
// service, then scrolled from top to bottom at the speed of a fast flick, one frame at a time, drawing
// the whole screen at scale 2. Reports the frame times over the scroll (p50, p99, worst); a frame at
// 120 Hz has 8.3 ms.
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
#include "frame/CustomNavigationController.h"
#include "frame/Preview1ViewController.h"
#include "support/ViewFinder.h"
#include "ui/Renderer.h"
#include "ui/ScrollView.h"

namespace {

constexpr double kPointsPerFrame = 8000.0 / 60;

// Builds the body of the show_resume reply: single objects for info and contact, and arrays of
// five entries each for skill, education, work and training. The long text is repeated across
// entries so that the page has many wrapped lines to lay out and draw.
base::Json fullResume() {
    const std::string longText =
        "负责公司日常账务处理、编制会计凭证与报表，协助完成年度审计，整理归档财务资料，配合税务申报。";
    base::Json education = base::Json::array(), work = base::Json::array(), training = base::Json::array(),
               skills = base::Json::array();
    for (int i = 0; i < 5; ++i) {
        education.push_back({{"id", i + 1},
                             {"startyear", 2000 + i},
                             {"startmonth", 9},
                             {"endyear", 2004 + i},
                             {"endmonth", 7},
                             {"school", "深圳大学"}});
        // Unlike the education and training entries, these carry todate and no end year or month.
        work.push_back({{"id", i + 1},
                        {"startyear", 2005 + i},
                        {"startmonth", 1},
                        {"todate", 1},
                        {"companyname", "华兴会计师事务所"},
                        {"jobs", "会计"},
                        {"achievements", longText}});
        training.push_back({{"id", i + 1},
                            {"startyear", 2006},
                            {"startmonth", 3},
                            {"endyear", 2006},
                            {"endmonth", 6},
                            {"agency", "新东方"},
                            {"course", "英语"},
                            {"description", longText}});
        skills.push_back({{"id", i + 1}, {"skill_name", "钢琴"}, {"skill_desc", longText}});
    }
    return {{"info",
             {{"id", 12},
              {"fullname", "李雷"},
              {"sex_cn", "男"},
              {"age", 24},
              {"education_cn", "本科"},
              {"experience_cn", "2年"},
              {"residence", "上海"},
              {"current_cn", "在职"},
              {"refreshtime", "2026-12-01"},
              {"nature_cn", "全职"},
              {"trade_cn", "会计,审计,金融"},
              {"district_cn", "深圳,广州,上海"},
              {"wage_cn", "3000-5000"},
              {"intention_jobs", "出纳,会计,审计"},
              {"specialty", longText + longText + longText}}},
            {"contact", {{"telephone", "13900000000"}, {"email", "a@b.cn"}}},
            {"skill", skills},
            {"education", education},
            {"work", work},
            {"training", training}};
}

// Registers the reply before the screen is created, so it is in place whenever the request goes
// out, and settles the rig before looking up the scroll view. Frames of all iterations go into one
// vector, so the percentiles cover every pass together.
void BM_ResumePreviewScroll(benchmark::State& state) {
    Rig rig;
    rig.service.on("show_resume", testsupport::Reply::status(1, fullResume()));
    auto preview = ui::make<Preview1ViewController>();
    rig.host(ui::make<CustomNavigationController>(preview));
    preview->setPid(12);
    rig.settle();
    // The result is dereferenced unchecked, so the preview's view must already hold a scroll view
    // here. The reference stays usable because the local preview keeps its controller alive.
    ui::ScrollView& scroll = *testsupport::findIn<ui::ScrollView>(preview->view().get());
    ui::Renderer renderer;
    // Drawn once untimed, so that first-draw work stays out of the samples.
    renderer.renderScreen();

    std::vector<double> frames;
    for (auto _ : state) {
        // The jump back to the top is drawn before any timing starts, so it never counts as a
        // scroll frame.
        scroll.setContentOffset(ui::Point());
        renderer.renderScreen();
        const double end = scroll.maxContentOffset().y;
        // The last step is clamped to the end and still timed before the break. With an end of
        // 1000, the eighth step reaches 1066.7 and is drawn at 1000, giving eight frames; with an
        // end of 0, one frame is still recorded.
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            // Started before the offset changes, so work done by the move counts along with the
            // drawing.
            const auto start = std::chrono::steady_clock::now();
            scroll.setContentOffset(ui::Point(0, std::min(y, end)));
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
    }
    state.counters["content_pt"] = scroll.contentSize().height;
    reportFrames(state, frames);
}
BENCHMARK(BM_ResumePreviewScroll)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
