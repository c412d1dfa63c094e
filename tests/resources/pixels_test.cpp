// The generated pictures at a few telling pixels: PNGs transparent around their glyphs, JPEGs painted
// with the colour of the surface they sit on, state pairs in grey and red, the shake emblem's halves
// meeting at the cut.
#include <gtest/gtest.h>

#include "ResourceNames.h"
#include "gfx/Color.h"

namespace {

using gfx::Color;
using gfx::Point;
using resourcecheck::bundled;

const Color kRed = Color::rgb(247, 54, 61);
const Color kRedOrange = Color::rgb(251, 86, 64);

TEST(ResourcePixels, SurfacesStatesAndTransparency) {
    struct Case {
        const char* name;
        Point at;
        Color expected;
        double tolerance;
    } cases[] = {
        // Transparent around the glyph; the selected look filled red.
        {"icon_tabBar1Normal", {0.5, 0.5}, Color::clear(), 0},
        {"icon_tabBar1Selected", {12.5, 11}, kRed, 0.01},
        {"icon_tabBar4Selected", {12.5, 8}, kRed, 0.01},
        {"go.png", {1, 1}, Color::clear(), 0},
        {"favorites_Yes", {10, 10.5}, kRed, 0.01},
        {"clollect_stars.png", {11, 12}, kRed, 0.01},
        {"collect_star.png", {11, 12}, Color::clear(), 0},  // the plain star is an outline
        {"record_close_highlighted.png", {25, 25}, kRed, 0.01},
        {"record_close_normal.png", {25, 25}, Color::white(), 0.01},
        {"record_close_disable.png", {25, 25}, Color::rgba(120, 120, 120, 0.6), 0.01},
        {"menSelected.png", {8, 8}, kRed, 0.01},
        {"menUnselect.png", {8, 8}, Color::clear(), 0},
        {"push_setting1.png", {2, 15}, Color::clear(), 0},
        {"push_setting1.png", {55, 15}, kRed, 0.01},
        {"push_setting2.png", {90, 15}, Color::rgb(221, 221, 221), 0.01},
        // JPEGs carry the colour of their surface into their corners.
        {"color.jpg", {8, 8}, kRed, 0.02},
        {"gerenzhuce.jpg", {0.5, 0.5}, kRed, 0.03},
        {"gerenzhuce.jpg", {20, 22}, Color::white(), 0.02},
        {"gerenzhuceSelected.jpg", {20, 22}, Color::rgb(255, 228, 228), 0.02},
        {"searchBut.jpg", {1, 1}, Color::white(), 0.02},
        {"username.jpg", {1, 1}, Color::white(), 0.02},
        {"edit.jpg", {1, 1}, Color::white(), 0.02},
        {"chuangjianjianli.jpg", {1, 1}, Color::rgb(235, 235, 235), 0.02},
        {"picture.jpg", {2, 2}, Color::rgb(245, 245, 245), 0.02},
        // Gradients run the way the bar buttons and pages expect.
        {"butColor.png", {4, 0.5}, kRedOrange, 0.02},
        {"butColor.png", {4, 34.5}, kRed, 0.02},
        {"yindaoye2", {2, 1}, kRed, 0.02},
        {"yindaoye2", {318, 567}, kRedOrange, 0.03},
        // One emblem cut in two: red on both sides of the cut.
        {"shake_logo_up.png", {60, 126.8}, kRed, 0.01},
        {"shake_logo_down.png", {60, 0.2}, kRed, 0.01},
        {"shake_logo_up.png", {112.5, 10}, Color::clear(), 0},
    };
    for (const Case& c : cases) {
        const gfx::Image image = bundled(c.name);
        ASSERT_FALSE(image.empty()) << c.name;
        const Color got = image.pixel(c.at);
        EXPECT_TRUE(got.near(c.expected, c.tolerance))
            << c.name << " at " << c.at.x << "," << c.at.y << ": " << int(got.r8()) << "," << int(got.g8())
            << "," << int(got.b8()) << " alpha " << got.a();
    }
}

TEST(ResourcePixels, TheBarsOwnBackButtonIsFullyTransparent) {
    // It only sizes an invisible tap area: root screens must show no arrow that does nothing.
    const gfx::Image image = bundled("返回按钮");
    ASSERT_EQ(image.size(), gfx::Size(12, 22));
    for (double y = 0.25; y < 22; y += 0.5)
        for (double x = 0.25; x < 12; x += 0.5) ASSERT_EQ(image.pixel({x, y}).a(), 0) << x << "," << y;
}

}  // namespace
