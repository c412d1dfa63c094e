/*
 * Paints shapes, text, pictures, clips, groups, shadows and patterns onto off-screen canvases,
 * then checks chosen pixels. A test draws through the canvas's painter and reads back with pixel()
 * in points or pixelAt() in device pixels. Several tests keep adding to one canvas, so later paint
 * covers earlier paint and a save() needs its restore() before the next step. Sample points sit
 * close to the edges of the shapes, so moving a shape means moving its points too. Text is checked
 * by counting changed pixels, as glyph shapes depend on the font.
 */
#include "gfx/Painter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "gfx/Canvas.h"
#include "gfx/TextLayout.h"

using namespace gfx;

namespace {

// kBorder and kChip are 29 apart in green and 64 in blue, far more than the default tolerance of
// expectColor, so a missing border cannot pass for a drawn one.
const Color kSkin = Color::rgb(247, 54, 61);
const Color kBorder = Color::rgb(254, 203, 140);
const Color kChip = Color::rgb(254, 232, 204);

// The point is in canvas coordinates, whatever transform the painter has at the time: callers that
// translate the painter must add the shift themselves. The default tolerance leaves room for
// rounding of two steps in 255.
void expectColor(const Canvas& canvas, Point p, const Color& expected, double tol = 2 / 255.0) {
    Color c = canvas.pixel(p);
    EXPECT_TRUE(c.near(expected, tol))
        << "at " << p.x << "," << p.y << ": got " << int(c.r8()) << "," << int(c.g8()) << "," << int(c.b8())
        << "," << int(c.a8()) << " want " << int(expected.r8()) << "," << int(expected.g8()) << ","
        << int(expected.b8()) << "," << int(expected.a8());
}

// Counts device pixels, not points: the area is multiplied by the scale, so 120 x 34 points at
// scale 2 are 240 x 68 pixels. The far edges are left out, and differences up to 8/255 count as
// background.
int countDiffering(const Canvas& canvas, const Rect& area, const Color& background) {
    int n = 0;
    double s = canvas.scale();
    for (int y = int(area.minY() * s); y < int(area.maxY() * s); ++y)
        for (int x = int(area.minX() * s); x < int(area.maxX() * s); ++x)
            if (!canvas.pixelAt(x, y).near(background, 8 / 255.0)) ++n;
    return n;
}

// The size is in points; the scale sets how many pixels each point gets.
Image solid(Size size, const Color& color, double scale = 1) {
    Canvas c(size, scale);
    c.painter().fillRect({0, 0, size.width, size.height}, color);
    return c.image();
}

}  // namespace

TEST(Painter, ChineseScreenRendersToPng) {
    Canvas canvas({320, 200}, 2);
    Painter& p = canvas.painter();
    p.fillRect({0, 0, 320, 200}, Color::white());
    p.fillRect({0, 0, 320, 44}, kSkin);  // a bar
    TextLayout title;
    title.text = "职位列表";
    title.font = Font::boldSystem(22);
    title.color = Color::white();
    title.align = TextAlign::Center;
    title.maxLines = 1;
    title.lineBreak = LineBreak::TruncateTail;
    p.drawText(title, Rect(0, 0, 320, 44), VerticalAlign::Center);
    // A chip with a rounded border and text.
    Rect chip(20, 60, 150, 30);
    // Fill first, border second: the border lies inside the chip's bounds, so the fill would paint
    // over it.
    p.fillRoundedRect(chip, 3, kChip);
    p.drawBorder(chip, 3, 1, kBorder);
    TextLayout label;
    label.text = "计算机软件 互联网";
    label.font = Font::system(13);
    label.color = Color::rgb(83, 83, 83);
    p.drawText(label, Rect(25, 60, 140, 30), VerticalAlign::Center);

    // The process id keeps test runs going on at the same time from writing the same file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("gfx_screen_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(canvas.writePng(file));
    // The file name carries no scale, so it is passed in: 640 x 400 pixels at 2 give 320 x 200
    // points.
    Image back = Image::fromFile(file, 2);
    // Removed before the checks that follow, so a failure there leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.size(), Size(320, 200));

    expectColor(canvas, {2, 2}, kSkin);                 // bar corner, away from the text
    expectColor(canvas, {300, 150}, Color::white());    // page
    expectColor(canvas, {20.2, 75}, kBorder);           // left border, 1 pt wide inside the chip
    expectColor(canvas, {21.2, 75}, kChip);             // inside the chip, inside the border
    // The corner arc has its centre at (23, 63) and radius 3; this point is about 3.96 away from
    // it, so outside the chip.
    expectColor(canvas, {20.2, 60.2}, Color::white());  // the rounded corner leaves the page showing
    // PNG is lossless, so the colours must match exactly, with no tolerance.
    EXPECT_EQ(back.pixel({2, 2}), canvas.pixel({2, 2}));
    // The texts are there: many pixels of the title area and of the chip label differ from the ground.
    EXPECT_GT(countDiffering(canvas, {100, 5, 120, 34}, kSkin), 400);
    // The area is set in from the chip's edges, so the border is not counted as text.
    EXPECT_GT(countDiffering(canvas, {26, 63, 130, 24}, kChip), 300);
    // The chip ends at y = 90, so nothing may have reached the lower half.
    EXPECT_EQ(countDiffering(canvas, {0, 100, 320, 100}, Color::white()), 0);
}

TEST(Painter, ClipsTransformsAndGroups) {
    Canvas canvas({100, 100}, 1);
    Painter& p = canvas.painter();
    p.fillRect({0, 0, 100, 100}, Color::white());

    // Without the restore() the clip would stay on and cut off the shapes drawn further down.
    p.save();
    p.clip(Rect(0, 0, 50, 50));
    p.fillRect({0, 0, 100, 100}, Color::blue());
    p.restore();
    expectColor(canvas, {25, 25}, Color::blue());
    expectColor(canvas, {75, 25}, Color::white());

    p.save();
    p.translate(80, 60);
    // The turn happens about the translated origin: (x, y) lands on (80 - y, 60 + x).
    p.rotate(M_PI / 2);
    p.fillRect({0, 0, 20, 10}, Color::green());  // turned: x 70..80, y 60..80
    p.restore();
    expectColor(canvas, {75, 70}, Color::green());
    expectColor(canvas, {85, 65}, Color::white());
    // restore() brings back the transform as well as the clip; the steps below rely on plain
    // canvas coordinates.
    EXPECT_TRUE(p.transform().isIdentity());

    p.beginGroup();
    p.fillRect({0, 85, 30, 15}, Color::red());
    p.fillRect({10, 85, 30, 15}, Color::red());  // overlaps inside the group: one layer
    // The group is flattened before it is faded, so both samples show 255 * 0.5, about 128, in
    // green and blue. Faded one by one, the overlap at (20, 90) would drop to about 64.
    p.endGroup(0.5);
    expectColor(canvas, {5, 90}, Color::rgb(255, 128, 128), 3 / 255.0);
    expectColor(canvas, {20, 90}, Color::rgb(255, 128, 128), 3 / 255.0);

    p.save();
    p.clipRounded({50, 0, 50, 50}, 25);  // a circle
    p.fillRect({50, 0, 50, 50}, Color::black());
    p.restore();
    expectColor(canvas, {75, 25}, Color::black());
    // The circle is centred on (75, 25) with radius 25, and this corner is about 34 away.
    expectColor(canvas, {51, 1}, Color::white());
    EXPECT_TRUE(p.isClippedOut({200, 200, 10, 10}));
    // Only partly off the 100 x 100 canvas, so it still has something to draw.
    EXPECT_FALSE(p.isClippedOut({90, 90, 20, 20}));
}

TEST(Painter, BordersShadowsShapesAndPatterns) {
    Canvas canvas({120, 120}, 2);
    Painter& p = canvas.painter();
    p.fillRect({0, 0, 120, 120}, Color::white());

    p.drawBorder({10, 10, 40, 40}, 0, 2, Color::black());
    expectColor(canvas, {10.2, 30}, Color::black());
    expectColor(canvas, {11.8, 30}, Color::black());
    expectColor(canvas, {12.3, 30}, Color::white());  // inside the 2-pt border
    expectColor(canvas, {9.7, 30}, Color::white());   // nothing outside the bounds

    p.drawShadow({60, 10, 40, 40}, 0, Color::black().withAlpha(0.5), {3, 3}, 0);
    // Must follow the shadow, which covers 63..103 across and 13..53 down. The white box hides all
    // of it but a 3-point strip on the right and at the bottom, where the next sample lies.
    p.fillRect({60, 10, 40, 40}, Color::white());
    expectColor(canvas, {101.5, 45}, Color::gray(0.5), 3 / 255.0);  // the offset shadow shows
    expectColor(canvas, {58, 45}, Color::white());
    p.drawShadow({10, 60, 20, 20}, 4, Color::black(), {0, 0}, 6);
    EXPECT_LT(canvas.pixel({20, 70}).r(), 0.2);
    EXPECT_GT(canvas.pixel({20, 70}).r(), canvas.pixel({20, 59}).r() - 0.9);
    // 10 points above the shadow's box, out of reach of a blur of 6.
    expectColor(canvas, {20, 50}, Color::white());

    // A 2 x 2 checker tiles from the painter's origin at its size in points.
    Canvas tile({2, 2}, 1);
    // Red on one diagonal and blue on the other, so a shift of one pixel along either axis swaps
    // the colours.
    tile.painter().fillRect({0, 0, 1, 1}, Color::red());
    tile.painter().fillRect({1, 1, 1, 1}, Color::red());
    tile.painter().fillRect({1, 0, 1, 1}, Color::blue());
    tile.painter().fillRect({0, 1, 1, 1}, Color::blue());
    Color checker = Color::pattern(tile.image());
    ASSERT_TRUE(checker.isPattern());
    Canvas tiled({20, 20}, 1);
    tiled.painter().translate(5, 5);
    tiled.painter().fillRect({0, 0, 10, 10}, checker);
    expectColor(tiled, {5.5, 5.5}, Color::red());
    expectColor(tiled, {6.5, 5.5}, Color::blue());
    // 14.5 - 5 = 9.5 in the painter's coordinates; 9 mod 2 = 1 both ways, so tile pixel (1, 1),
    // which is red. One point further on the 10-point fill has ended.
    expectColor(tiled, {14.5, 14.5}, Color::red());
    expectColor(tiled, {15.5, 14.5}, Color::clear());
    // A pattern with no picture becomes the clear colour instead of a pattern that cannot be
    // tiled.
    EXPECT_TRUE(Color::pattern(Image()).isClear());

    p.fillEllipse({0, 100, 20, 20}, Color::green());
    expectColor(canvas, {10, 110}, Color::green());
    // About 12.7 from the centre (10, 110), beyond the radius of 10.
    expectColor(canvas, {1, 101}, Color::white());
}

TEST(Painter, DrawsImagesByContentMode) {
    Image wide = solid({20, 10}, Color::red());
    // Both points are relative to the box. The box is drawn at (10, 10), which leaves room on the
    // canvas to sample at -1.
    struct Case {
        ContentMode mode;
        Point inside;
        Point outside;
    } cases[] = {
        {ContentMode::ScaleToFill, {1, 1}, {-1, -1}},
        {ContentMode::AspectFit, {20, 12}, {20, 8}},  // fitted to 40 x 20 at y 10..30
        {ContentMode::AspectFill, {1, 1}, {-1, -1}},  // covers the box (and more: not clipped)
        {ContentMode::Center, {20, 20}, {9, 20}},     // natural size, centred: x 10..30
        {ContentMode::TopLeft, {1, 1}, {21, 1}},
    };
    for (const auto& c : cases) {
        // A fresh canvas for each mode starts out clear, so an alpha of 0 proves that nothing was
        // drawn there.
        Canvas canvas({60, 60}, 2);
        canvas.painter().translate(10, 10);
        canvas.painter().drawImage(wide, {0, 0, 40, 40}, c.mode);
        expectColor(canvas, c.inside.offset(10, 10), Color::red());
        Color out = canvas.pixel(c.outside.offset(10, 10));
        // Fill scales by max(40/20, 40/10) = 4 to 80 x 40, which spans x -10..70 on the canvas. So
        // x = 1, left of the box that starts at 10, must be painted, and the row's outside point
        // is not checked.
        if (c.mode == ContentMode::AspectFill)
            EXPECT_EQ(canvas.pixel({1, 30}).a(), 1.0);
        else
            EXPECT_EQ(out.a(), 0.0) << int(c.mode);
    }

    Canvas faded({10, 10}, 1);
    faded.painter().fillRect({0, 0, 10, 10}, Color::white());
    faded.painter().drawImage(solid({5, 5}, Color::black()), {0, 0, 10, 10}, ContentMode::ScaleToFill, 0.5);
    expectColor(faded, {5, 5}, Color::gray(0.5), 3 / 255.0);

    // A missing picture draws nothing and fails nothing.
    Canvas blank({10, 10}, 2);
    // An unknown name gives a picture that can be passed on to drawImage without a check by the
    // caller.
    blank.painter().drawImage(Image::named("no-such-picture"), {0, 0, 10, 10}, ContentMode::AspectFit);
    blank.painter().drawImage(Image(), {0, 0, 10, 10});
    EXPECT_EQ(countDiffering(blank, {0, 0, 10, 10}, Color::clear()), 0);
}

TEST(Canvas, SizesScaleAndSnapshots) {
    Canvas canvas({320, 568}, 2);
    EXPECT_EQ(canvas.pixelWidth(), 640);
    EXPECT_EQ(canvas.pixelHeight(), 1136);
    EXPECT_EQ(canvas.pixel({10, 10}), Color::clear());
    canvas.painter().fillRect({0, 0, 0.5, 0.5}, kSkin);
    expectColor(canvas, {0, 0}, kSkin);
    expectColor(canvas, {0.6, 0.6}, Color::clear());  // half a point is one pixel at scale 2
    EXPECT_EQ(canvas.pixel({-1, 0}), Color::clear());
    // The far edge is already outside: points run from 0 up to but not including 320.
    EXPECT_EQ(canvas.pixel({320, 0}), Color::clear());
    // Taken before the clear() below, so a snapshot that shared the canvas's pixels would turn
    // white and be caught.
    Image snap = canvas.image();
    EXPECT_EQ(snap.size(), Size(320, 568));
    EXPECT_EQ(snap.scale(), 2);
    canvas.painter().clear(Color::white());
    expectColor(canvas, {0, 0}, Color::white());
    expectColor(Canvas({1, 1}), {0, 0}, Color::clear());
    EXPECT_TRUE(snap.pixel({0, 0}).near(kSkin));  // the snapshot kept its pixels

    Canvas bad({-5, 10}, -1);  // nonsense sizes give an empty canvas that draws nothing
    bad.painter().fillRect({0, 0, 10, 10}, kSkin);
    EXPECT_EQ(bad.pixelWidth(), 0);
    EXPECT_TRUE(bad.pngData().empty());
}
