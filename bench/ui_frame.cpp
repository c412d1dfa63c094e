// A full frame of a busy screen: 30 labels of Chinese text, 10 pictures and rounded, bordered cards,
// drawn at scale 2 on the default device.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Image.h"
#include "host/DeviceProfile.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/Window.h"

namespace {

// Fills an opaque gradient: red grows to the right, green downwards. A zero width or height skips
// the loops, so neither division by w or h is reached.
gfx::Image picture(int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Multiplying first keeps the integer steps fine: at w = 120, x = 60 gives 127, and
            // the last column, 119, gives 252, so 255 is not reached.
            const uint32_t r = uint32_t(x * 255 / w), g = uint32_t(y * 255 / h), b = 128;
            px[size_t(y) * size_t(w) + size_t(x)] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    return gfx::Image::fromPixels(w, h, w * 4, reinterpret_cast<const uint8_t*>(px.data()), 2);
}

std::shared_ptr<ui::Window> buildScreen() {
    auto window = ui::make<ui::Window>();
    window->setBackgroundColor(ui::Color::rgb(238, 239, 240));
    window->makeKeyAndVisible();
    static const char* kTexts[] = {"高级软件工程师", "深圳市南山区科技园", "本科|三到五年|全职",
                                   "2015-03-18",     "月薪8000-12000元",   "Kelvaro招聘网络科技有限公司"};
    const gfx::Image photo = picture(120, 90);
    for (int row = 0; row < 10; ++row) {
        auto card = ui::make<ui::View>(ui::Rect(10, 8 + row * 55, 300, 50));
        card->setBackgroundColor(ui::Color::white());
        card->setCornerRadius(8);
        card->setBorderWidth(1);
        card->setBorderColor(ui::Color::rgb(208, 208, 208));
        window->addSubview(card);
        auto image = ui::make<ui::ImageView>(ui::Rect(5, 5, 53, 40));
        image->setImage(photo);
        image->setContentMode(ui::ContentMode::AspectFill);
        // AspectFill makes the 4:3 picture about 53.3 wide at height 40, slightly more than the 53
        // wide frame, hence the clip.
        image->setClipsToBounds(true);
        image->setCornerRadius(4);
        card->addSubview(image);
        for (int i = 0; i < 3; ++i) {
            auto label = ui::make<ui::Label>(ui::Rect(65, 3 + i * 15, i == 0 ? 150 : 230, 15));
            // Steps of two keep a card's three texts different: row 0 takes entries 0, 2 and 4,
            // while row 5 wraps to 5, 1 and 3.
            label->setText(kTexts[(row + i * 2) % 6]);
            label->setFont(i == 0 ? ui::Font::boldSystem(13) : ui::Font::system(12));
            label->setTextColor(i == 0 ? ui::Color::rgb(51, 51, 51) : ui::Color::rgb(102, 102, 102));
            card->addSubview(label);
        }
    }
    return window;
}

// Building the screen and drawing it once happen outside the timed loop, and nothing changes
// between frames, so the figure is the cost of redrawing an unchanged screen.
void BM_FullFrame(benchmark::State& state) {
    host::DeviceProfile().apply();
    auto window = buildScreen();
    ui::Renderer renderer;
    renderer.renderScreen();  // warm the text layouts and glyph caches, as a running app has them
    for (auto _ : state) {
        const gfx::Canvas& frame = renderer.renderScreen();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
