// The painter's alpha: everything drawn through it fades by it, so views paint in plain colours and
// the renderer applies their alpha once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "gfx/Canvas.h"
#include "gfx/Painter.h"
#include "gfx/TextLayout.h"

using namespace gfx;

namespace {

// Drawn on a canvas of its own, so the alpha set on the target's painter does not fade the picture
// itself, only the drawing of it.
Image solidBlack(Size size) {
    Canvas c(size, 1);
    c.painter().fillRect({0, 0, size.width, size.height}, Color::black());
    return c.image();
}

TEST(PainterAlpha, EveryKindOfDrawingFadesByIt) {
    // Each row must cover the centre (10, 10) with black, as that is the pixel read: the 20-wide
    // line along y = 10 fills y 0..20, and the 10-wide borders meet in the middle.
    struct Case {
        const char* what;
        std::function<void(Painter&)> draw;
    };
    const Case cases[] = {
        {"fill",
         [](Painter& p) {
             p.fillRect({0, 0, 20, 20}, Color::black());
         }},
        {"stroke",
         [](Painter& p) {
             p.strokeLine({0, 10}, {20, 10}, 20, Color::black());
         }},
        {"border",
         [](Painter& p) {
             p.drawBorder({0, 0, 20, 20}, 0, 10, Color::black());
         }},
        {"picture",
         [](Painter& p) {
             p.drawImage(solidBlack({20, 20}), {0, 0, 20, 20});
         }},
        {"picture shape",
         [](Painter& p) {
             p.fillImageShape(solidBlack({20, 20}), {0, 0, 20, 20}, ContentMode::ScaleToFill, Color::black());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas canvas({20, 20}, 1);
        canvas.painter().fillRect({0, 0, 20, 20}, Color::white());
        // Set only after the white ground is down, or the ground would be half transparent too.
        // Black at 0.5 over white then gives gray 0.5.
        canvas.painter().setAlpha(0.5);
        c.draw(canvas.painter());
        EXPECT_TRUE(canvas.pixel({10, 10}).near(Color::gray(0.5), 3 / 255.0));
    }
}

TEST(PainterAlpha, MultipliesTheColoursOwnAlphaAndLeavesClearAlone) {
    Canvas canvas({20, 20}, 1);
    Painter& p = canvas.painter();
    p.fillRect({0, 0, 20, 20}, Color::white());
    p.setAlpha(0.5);
    p.fillRect({0, 0, 10, 20}, Color::black().withAlpha(0.5));  // a quarter in all
    p.clear(Color::clear());                                    // clear wipes whatever the alpha
    EXPECT_EQ(canvas.pixel({5, 10}).a8(), 0);
    // Back to full alpha so that the new ground is opaque white.
    p.setAlpha(1);
    p.fillRect({0, 0, 20, 20}, Color::white());
    p.setAlpha(0.5);
    p.fillRect({0, 0, 10, 20}, Color::black().withAlpha(0.5));
    // 0.5 * 0.5 = 0.25 of black over white leaves 0.75.
    EXPECT_TRUE(canvas.pixel({5, 10}).near(Color::gray(0.75), 3 / 255.0));
    EXPECT_DOUBLE_EQ(p.alpha(), 0.5);
    p.setAlpha(3);  // kept within 0..1
    EXPECT_DOUBLE_EQ(p.alpha(), 1);
}

TEST(PainterAlpha, TextFadesToo) {
    // The two canvases differ only in the painter's alpha, so the same glyphs land on the same
    // pixels and their darkest values can be compared.
    Canvas faded({60, 30}, 1), full({60, 30}, 1);
    for (Canvas* c : {&faded, &full}) c->painter().fillRect({0, 0, 60, 30}, Color::white());
    TextLayout text;
    // Solid blocks cover whole pixels, so the darkest one shows the text colour and not a soft
    // glyph edge.
    text.text = "■■■";
    text.font = Font::system(20);
    faded.painter().setAlpha(0.5);
    faded.painter().drawText(text, {0, 0, 60, 30}, VerticalAlign::Center);
    full.painter().drawText(text, {0, 0, 60, 30}, VerticalAlign::Center);
    // The darkest pixel of the faded text is about half as dark as that of the full one.
    double darkestFaded = 1, darkestFull = 1;
    // Scans the whole canvas, so the test need not know where the layout puts the glyphs.
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 60; ++x) {
            darkestFaded = std::min(darkestFaded, faded.pixelAt(x, y).r());
            darkestFull = std::min(darkestFull, full.pixelAt(x, y).r());
        }
    }
    // The full text must come close to black first: only then does half alpha over white mean
    // about 0.5 below.
    EXPECT_LT(darkestFull, 0.1);
    EXPECT_NEAR(darkestFaded, 0.5, 0.05);
}

}  // namespace
