// A screen's worth of Chinese labels, measured and drawn; and a full list frame at scale 2
// (30 labels, 10 pictures, rounded borders), the figure the renderer must stay within.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

using namespace gfx;

namespace {

// Gives 30 labels, three per row in the order title, company, pay. `labelBox` relies on that order
// to find a label's row and column from its index alone, so both must change together. A salt of 0
// leaves the titles as they are; any other value is appended to them.
std::vector<TextLayout> screenLabels(int salt = 0) {
    static const char* kTitles[] = {
        "高级软件工程师", "市场营销专员（兼职）", "餐厅服务员 包吃住", "平面设计师", "会计主管",
        "仓库管理员",     "销售经理 底薪+提成",   "前台接待",          "幼儿教师",   "快递配送员"};
    static const char* kCompanies[] = {"某某科技有限公司", "城市人力资源服务中心", "新华餐饮管理有限公司",
                                       "远航物流集团", "阳光教育培训学校"};
    std::vector<TextLayout> labels;
    for (int row = 0; row < 10; ++row) {
        TextLayout title;
        title.text = std::string(kTitles[row]) + (salt ? std::to_string(salt) : "");
        title.font = Font::system(15);
        title.color = Color::rgb(51, 51, 51);
        title.maxLines = 1;
        title.lineBreak = LineBreak::TruncateTail;
        // Copying the title carries over the one-line limit and tail truncation, so only what
        // differs is set below.
        TextLayout company = title;
        // Five names serve ten rows: row 7 takes entry 2, as row 2 does.
        company.text = std::string(kCompanies[row % 5]) + "｜本科｜3-5年";
        company.font = Font::system(14);
        company.color = Color::rgb(102, 102, 102);
        TextLayout pay = title;
        // The range widens down the list: row 0 reads 3000-5000, row 3 reads 4500-7400.
        pay.text = std::to_string(3000 + row * 500) + "-" + std::to_string(5000 + row * 800) + "元/月";
        pay.font = Font::system(12);
        pay.color = Color::rgb(243, 134, 58);
        pay.align = TextAlign::Right;
        labels.push_back(title);
        labels.push_back(company);
        labels.push_back(pay);
    }
    return labels;
}

// Index 7, for example, is row 2, kind 1: y is 64 + 2 * 50 = 164, so the company line sits at
// {100, 190, 200, 15}. The 64 leaves room for the bar that `BM_ListFrame` paints, and the tenth
// row ends at 564, inside the 568-point canvas.
Rect labelBox(int i) {
    int row = i / 3, kind = i % 3;
    double y = 64 + row * 50;
    if (kind == 0) return {100, y + 4, 140, 20};
    if (kind == 1) return {100, y + 26, 200, 15};
    return {230, y + 4, 80, 20};
}

Image photo() {
    Canvas c({80, 60}, 2);
    c.painter().fillRect({0, 0, 80, 60}, Color::rgb(120, 160, 200));
    c.painter().fillEllipse({20, 10, 40, 40}, Color::rgb(250, 200, 60));
    return c.image();
}

void BM_MeasureLabels(benchmark::State& state) {
    auto labels = screenLabels();
    for (auto _ : state)
        for (int i = 0; i < int(labels.size()); ++i) {
            // `screenLabels` sets no width, so each label gets its box's width before it is
            // measured.
            labels[i].width = labelBox(i).width();
            benchmark::DoNotOptimize(labels[i].measure());
        }
    state.SetItemsProcessed(state.iterations() * labels.size());
}
BENCHMARK(BM_MeasureLabels)->Unit(benchmark::kMicrosecond);

// Texts never seen before: every measure sets a new layout.
void BM_MeasureLabelsUncached(benchmark::State& state) {
    // Starts at 1 because a salt of 0 adds nothing to the titles.
    int salt = 1;
    for (auto _ : state) {
        // Building the strings and labels is kept out of the measured time.
        state.PauseTiming();
        auto labels = screenLabels(salt++);
        state.ResumeTiming();
        for (int i = 0; i < int(labels.size()); ++i) {
            labels[i].width = labelBox(i).width();
            benchmark::DoNotOptimize(labels[i].measure());
        }
    }
    // The labels live inside the loop, so their count is written out: 10 rows of 3.
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_MeasureLabelsUncached)->Unit(benchmark::kMicrosecond);

void BM_DrawLabels(benchmark::State& state) {
    auto labels = screenLabels();
    Canvas canvas({320, 568}, 2);
    for (auto _ : state) {
        for (int i = 0; i < int(labels.size()); ++i)
            labels[i].draw(canvas.painter(), labelBox(i), VerticalAlign::Center);
    }
    state.SetItemsProcessed(state.iterations() * labels.size());
}
BENCHMARK(BM_DrawLabels)->Unit(benchmark::kMicrosecond);

// The list screen as the renderer paints it: bar, rows with a picture each, labels, separators,
// a rounded bordered chip per row.
void BM_ListFrame(benchmark::State& state) {
    auto labels = screenLabels();
    Image picture = photo();
    TextLayout bar;
    bar.text = "职位列表";
    bar.font = Font::boldSystem(18);
    bar.color = Color::white();
    bar.align = TextAlign::Center;
    Canvas canvas({320, 568}, 2);
    Painter& p = canvas.painter();
    for (auto _ : state) {
        // The canvas is reused, so this opaque fill covers the previous frame first.
        p.fillRect({0, 0, 320, 568}, Color::white());
        p.fillRect({0, 0, 320, 64}, Color::rgb(247, 54, 61));
        p.drawText(bar, Rect(0, 20, 320, 44), VerticalAlign::Center);
        for (int row = 0; row < 10; ++row) {
            double y = 64 + row * 50;
            // The save and restore confine the rounded clip to this picture; otherwise it would
            // also cut the border, the separator and the later rows.
            p.save();
            p.clipRounded({10, y + 5, 80, 40}, 5);
            // An 80 x 60 picture filling an 80 x 40 box keeps its width and loses 20 points of
            // height.
            p.drawImage(picture, {10, y + 5, 80, 40}, ContentMode::AspectFill);
            p.restore();
            p.drawBorder({10, y + 5, 80, 40}, 5, 1, Color::rgb(208, 208, 208));
            // The last point of the 50-point row.
            p.fillRect({15, y + 49, 290, 1}, Color::rgb(201, 201, 201));
        }
        for (int i = 0; i < int(labels.size()); ++i) labels[i].draw(p, labelBox(i), VerticalAlign::Center);
        canvas.data();  // flushes: the frame is complete
    }
}
BENCHMARK(BM_ListFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
