// A list of 10,000 job rows scrolled from top to bottom at the speed of a fast flick, one frame at a
// time: each frame moves the content, lets the table hand cells from the rows that left to the rows
// that came in, and draws the whole screen at scale 2. Reports the frame times over the scroll (p50,
// p99, worst) as counters; a frame at 60 Hz has 16.7 ms, the target for the p99 is 8.3 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "FrameTimes.h"
#include "host/DeviceProfile.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {

constexpr int kRows = 10000;
constexpr double kRowHeight = 81;
constexpr double kPointsPerFrame = 8000.0 / 60;  // a fast flick

// A two-line row as the job lists draw it: title and company at the left, date and wage at the right,
// a rule under it.
class JobCell final : public ui::TableViewCell {
  public:
    JobCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "job") {
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        title = add(ui::Rect(20, 18, 220, 20), 15, ui::Color::rgb(51, 51, 51), ui::TextAlign::Left);
        message = add(ui::Rect(20, 45, 185, 15), 14, ui::Color::rgb(102, 102, 102), ui::TextAlign::Left);
        time = add(ui::Rect(180, 18, 120, 20), 12, ui::Color::rgb(102, 102, 102), ui::TextAlign::Right);
        value = add(ui::Rect(150, 45, 150, 15), 12, ui::Color::rgb(243, 134, 58), ui::TextAlign::Right);
        auto rule = ui::make<ui::View>(ui::Rect(15, 80, 290, 1));
        rule->setBackgroundColor(ui::Color::rgb(201, 201, 201));
        addSubview(rule);
    }
    std::shared_ptr<ui::Label> title, message, time, value;

  private:
    std::shared_ptr<ui::Label> add(const ui::Rect& frame, double size, const ui::Color& color,
                                   ui::TextAlign align) {
        auto label = ui::make<ui::Label>(frame);
        label->setFont(ui::Font::system(size));
        label->setTextColor(color);
        label->setTextAlignment(align);
        addSubview(label);
        return label;
    }
};

struct Jobs final : ui::TableViewDataSource, ui::TableViewDelegate {
    int numberOfRows(ui::TableView&, int) override { return kRows; }
    std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& ip) override {
        auto cell = std::static_pointer_cast<JobCell>(table.dequeueReusableCell("job"));
        if (!cell) cell = ui::make<JobCell>();
        static const char* kTitles[] = {"高级软件工程师", "销售经理", "行政助理", "平面设计师", "财务会计"};
        static const char* kCompanies[] = {"Kelvaro招聘网络科技有限公司", "深圳市南山区科技园某公司",
                                           "广州天河商务中心"};
        cell->title->setText(std::string(kTitles[ip.row % 5]) + " " + std::to_string(ip.row));
        cell->message->setText(kCompanies[ip.row % 3]);
        cell->time->setText("2015-03-" + std::to_string(10 + ip.row % 20));
        const int low = 3000 + ip.row % 7 * 1000;
        cell->value->setText(std::to_string(low) + "-" + std::to_string(low + 4000));
        return cell;
    }
};

void BM_TableScroll(benchmark::State& state) {
    host::DeviceProfile().apply();
    auto window = ui::make<ui::Window>();
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    auto jobs = std::make_shared<Jobs>();
    auto table = ui::make<ui::TableView>(ui::Rect(0, 20, 320, 548));
    table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table->setDataSource(jobs);
    table->setDelegate(jobs);
    window->addSubview(table);
    ui::Renderer renderer;
    renderer.renderScreen();  // warm the text layouts and glyph caches, as a running app has them

    std::vector<double> frames;
    for (auto _ : state) {
        table->setContentOffset(ui::Point());
        renderer.renderScreen();
        const double end = table->maxContentOffset().y;
        for (double y = kPointsPerFrame;; y += kPointsPerFrame) {
            const auto start = std::chrono::steady_clock::now();
            table->setContentOffset(ui::Point(0, std::min(y, end)));
            const gfx::Canvas& frame = renderer.renderScreen();
            benchmark::DoNotOptimize(frame.data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (y >= end) break;
        }
    }
    reportFrames(state, frames);
}
BENCHMARK(BM_TableScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
