/*
 * Draws view trees in a simulated app and checks the resulting pixels: colours, text, clipping,
 * opacity, pictures, animations and transitions. Tests add views to the window, let the app settle
 * or advance its clock, then probe single points or count the pixels that differ from a
 * background. Probes are given in screen points, while the counting helper and one direct scan
 * walk the canvas in device pixels. Some tests also check when a frame is requested at all, and
 * that a subtree can be drawn apart from the screen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "gfx/Canvas.h"
#include "gfx/Image.h"
#include "support/AppHarness.h"
#include "support/TempFolder.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Renderer.h"
#include "ui/Window.h"

namespace {

using ui::Color;
using ui::make;
using ui::Point;
using ui::Rect;
using ui::View;

// A picture of one colour, built from pixels (premultiplied ARGB words).
gfx::Image solid(int w, int h, uint32_t argb, double scale = 1) {
    // The sizes are widened before multiplying, so the product is not computed in int. Rows are
    // packed without padding, hence the stride of w * 4 below. The callers here pass fully opaque
    // words, for which premultiplied and plain colours are the same.
    std::vector<uint32_t> px(size_t(w) * size_t(h), argb);
    return gfx::Image::fromPixels(w, h, w * 4, reinterpret_cast<const uint8_t*>(px.data()), scale);
}

class RenderTest : public ::testing::Test {
  protected:
    testsupport::AppHarness app;

    // Adds the view straight to the window, so the frame is in screen coordinates; the view is
    // returned for further styling.
    std::shared_ptr<View> box(Rect frame, const Color& color) {
        auto v = make<View>(frame);
        v->setBackgroundColor(color);
        app.window()->addSubview(v);
        return v;
    }
    Color at(double x, double y) { return app.host().pixel(Point(x, y)); }
    // Pixels of the screen (in points) inside a rectangle that are not the given colour.
    int pixelsOtherThan(Rect r, const Color& c) {
        const gfx::Canvas& canvas = app.host().render();
        // Converts the rectangle from points to device pixels: at a scale of 2, a width of 60
        // starting at x 100 covers the columns 200 to 319. The far edges are excluded, so
        // adjoining rectangles share no pixel.
        const double s = canvas.scale();
        int count = 0;
        for (int y = int(r.minY() * s); y < int(r.maxY() * s); ++y) {
            for (int x = int(r.minX() * s); x < int(r.maxX() * s); ++x) {
                // The tolerance of 0.1 leaves out faint differences, such as the lightest edge
                // pixels of smoothed text.
                if (!canvas.pixelAt(x, y).near(c, 0.1)) ++count;
            }
        }
        return count;
    }
};

TEST_F(RenderTest, ATreeWithChineseTextDrawsItsColoursAndText) {
    auto header = box(Rect(0, 0, 320, 55), Color::rgb(247, 54, 61));
    auto title = make<ui::Label>(Rect(0, 20, 320, 35));
    title->setText("Kelvaro招聘");
    title->setTextColor(Color::white());
    title->setTextAlignment(ui::TextAlign::Center);
    title->setFont(ui::Font::boldSystem(17.5));
    header->addSubview(title);
    auto card = box(Rect(15, 70, 290, 100), Color::rgb(238, 239, 240));
    card->setCornerRadius(8);
    auto caption = make<ui::Label>(Rect(5, 5, 150, 25));
    caption->setText("视频简历");
    caption->setTextColor(Color::red());
    card->addSubview(caption);
    app.settle();
    app.writePng("chinese_tree");

    EXPECT_TRUE(at(5, 5).near(Color::rgb(247, 54, 61)));
    // Below the caption, which ends at y 100: child frames are relative to the parent, so its (5,
    // 5) in a card at (15, 70) lies at (20, 75) on the screen.
    EXPECT_TRUE(at(160, 150).near(Color::rgb(238, 239, 240)));
    EXPECT_TRUE(at(16, 71).near(Color::white()));  // outside the rounded corner
    EXPECT_TRUE(at(300, 300).near(Color::white()));
    // Text shows: white ink on the red bar, red ink on the grey card, nothing right of the caption.
    EXPECT_GT(pixelsOtherThan(Rect(100, 20, 120, 35), Color::rgb(247, 54, 61)), 100);
    // Asks for a minimum amount of ink, not exact glyph shapes.
    EXPECT_GT(pixelsOtherThan(Rect(20, 75, 80, 25), Color::rgb(238, 239, 240)), 100);
    EXPECT_EQ(pixelsOtherThan(Rect(100, 75, 60, 25), Color::rgb(238, 239, 240)), 0);
}

TEST_F(RenderTest, HiddenClippedAndTransparentViewsDrawAsTheySay) {
    auto hidden = box(Rect(0, 0, 50, 50), Color::red());
    hidden->setHidden(true);
    auto clipping = box(Rect(100, 0, 50, 50), Color::blue());
    clipping->setClipsToBounds(true);
    // Relative to its parent, so it covers x 125 to 175 and y 25 to 75 on the screen. The parent
    // ends at 150 and 50: (140, 40) is inside both, (160, 60) only inside the child.
    auto spill = make<View>(Rect(25, 25, 50, 50));
    spill->setBackgroundColor(Color::green());
    clipping->addSubview(spill);
    auto open = box(Rect(200, 0, 50, 50), Color::blue());
    auto spill2 = make<View>(Rect(25, 25, 50, 50));
    spill2->setBackgroundColor(Color::green());
    open->addSubview(spill2);
    auto faint = box(Rect(0, 100, 50, 50), Color::red());
    faint->setAlpha(0.5);
    app.settle();

    EXPECT_TRUE(at(25, 25).near(Color::white()));
    EXPECT_TRUE(at(140, 40).near(Color::green()));
    EXPECT_TRUE(at(160, 60).near(Color::white()));  // cut off by the clipping parent
    EXPECT_TRUE(at(260, 60).near(Color::green()));  // spills out of a parent that does not clip
    // Red at half opacity over the white window: red stays 1, green and blue come up to 0.5.
    EXPECT_TRUE(at(25, 125).near(Color(1, 0.5, 0.5), 0.02));
}

TEST_F(RenderTest, ATranslucentViewWithSubviewsIsCompositedAsOne) {
    auto parent = box(Rect(0, 0, 100, 100), Color::red());
    auto child = make<View>(Rect(0, 0, 50, 100));
    child->setBackgroundColor(Color::blue());
    parent->addSubview(child);
    // Set on the parent only. If each view were blended separately, the left half would be (0.5,
    // 0.25, 0.75): blue over red already mixed with white. Blending the finished group gives (0.5,
    // 0.5, 1).
    parent->setAlpha(0.5);
    app.settle();
    // The child covers the parent inside the group: half blue over white, no red showing through.
    EXPECT_TRUE(at(25, 50).near(Color(0.5, 0.5, 1), 0.02));
    EXPECT_TRUE(at(75, 50).near(Color(1, 0.5, 0.5), 0.02));
}

TEST_F(RenderTest, BordersShadowsAndTransformsDraw) {
    auto framed = box(Rect(20, 20, 100, 60), Color::white());
    framed->setBorderWidth(2);
    framed->setBorderColor(Color::black());
    auto turned = box(Rect(200, 100, 100, 20), Color::blue());
    // Turns about the centre (250, 110), so the bar of 100 by 20 comes to cover x 240 to 260 and y
    // 60 to 160. (250, 75) is inside only after the turn, (210, 110) only before it.
    turned->setTransform(ui::Transform::rotation(M_PI / 2));
    app.settle();
    // Half a point inside the left edge at x 20: the border of 2 is drawn within the frame.
    EXPECT_TRUE(at(20.5, 50).near(Color::black()));
    EXPECT_TRUE(at(70, 50).near(Color::white()));
    EXPECT_TRUE(at(250, 75).near(Color::blue()));  // the turned bar stands upright now
    EXPECT_TRUE(at(210, 110).near(Color::white()));
}

TEST_F(RenderTest, PicturesDrawAndAMissingPictureDrawsNothing) {
    auto missing = make<ui::ImageView>(Rect(0, 0, 100, 100));
    // An unknown name gives an empty image, not an error, and the view then leaves its area
    // untouched.
    missing->setImage(gfx::Image::named("no-such-picture"));
    app.window()->addSubview(missing);
    auto shown = make<ui::ImageView>(solid(20, 20, 0xff00ff00));
    shown->setFrame(Rect(100, 0, 40, 40));
    app.window()->addSubview(shown);
    // A pattern of 4 by 4 pixels used as a background has to fill the whole box of 100 by 40; the
    // probe is at its centre.
    auto pattern = box(Rect(0, 200, 100, 40), Color::pattern(solid(4, 4, 0xff0000ff)));
    app.settle();
    EXPECT_TRUE(missing->image().empty());
    EXPECT_EQ(pixelsOtherThan(Rect(0, 0, 100, 100), Color::white()), 0);
    EXPECT_TRUE(at(120, 20).near(Color::green()));
    EXPECT_TRUE(at(50, 220).near(Color::blue()));

    // A button with neither title nor picture is an invisible area that still takes taps.
    auto area = ui::Button::custom(Rect(0, 300, 100, 100));
    area->setImage(gfx::Image::named("no-such-picture"));
    app.window()->addSubview(area);
    int taps = 0;
    area->addTarget(ui::ControlEvent::TouchUpInside, [&] { ++taps; });
    app.tap(area.get());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(pixelsOtherThan(Rect(0, 300, 100, 100), Color::white()), 0);
}

// A resource picture is drawn for its frame and stretches to it; any other picture (a photo, a logo
// from the network or the crop) keeps its proportions, whole and centred, in image views and in
// buttons' backgrounds alike.
TEST_F(RenderTest, OnlyAResourcePictureIsStretchedToItsFrame) {
    testsupport::TempFolder resources("ui_res");
    const gfx::Image wide = solid(40, 20, 0xff00ff00);  // twice as wide as tall
    {
        // The inner block closes the stream, so the file is completely written before anything
        // loads it.
        std::ofstream out(resources.path() / "wide.png", std::ios::binary);
        out << wide.pngData();
    }
    // Has to come before the cases are built, because their initialisers already look up "wide".
    // Clearing the cache makes that lookup start from the new folder.
    base::paths::setResources(resources.path());
    gfx::Image::clearCache();
    struct Case {
        const char* name;
        gfx::Image picture;
        bool button;
        bool stretched;
    };
    const std::vector<Case> cases = {
        {"resource in an image view", gfx::Image::named("wide"), false, true},
        {"resource behind a button", gfx::Image::named("wide"), true, true},
        {"decoded picture in an image view", gfx::Image::fromData(wide.pngData()), false, false},
        {"decoded picture behind a button", gfx::Image::fromData(wide.pngData()), true, false},
        {"picture made of pixels in an image view", wide, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.picture.empty());
        std::shared_ptr<View> shown;
        if (c.button) {
            auto button = ui::Button::custom(Rect(100, 100, 40, 40));
            button->setBackgroundImage(c.picture);
            shown = button;
        } else {
            shown = make<ui::ImageView>(Rect(100, 100, 40, 40));
            // The variable is a plain View so that both kinds can share the checks below; the cast
            // gets back to the setter of the image view.
            std::static_pointer_cast<ui::ImageView>(shown)->setImage(c.picture);
        }
        app.window()->addSubview(shown);
        app.settle();
        // The middle is green either way; the top and bottom quarters only when stretched.
        EXPECT_TRUE(at(120, 120).near(Color::green()));
        // A picture of 40 by 20 that keeps its proportions in a frame of 40 by 40 fills only y 110
        // to 130. The probes at 104 and 136 lie outside that band, so they are green exactly when
        // the picture was stretched.
        EXPECT_EQ(at(120, 104).near(Color::green()), c.stretched);
        EXPECT_EQ(at(120, 136).near(Color::green()), c.stretched);
        // The band itself must be filled completely in both cases, which also shows that the
        // unstretched picture is centred.
        EXPECT_EQ(pixelsOtherThan(Rect(100, 110, 40, 20), Color::green()), 0);
        // Otherwise the next case would be drawn over this picture, and green could come from the
        // wrong one.
        shown->removeFromSuperview();
    }
    // The resource path and the cache are shared by the whole process, so both are put back for
    // the tests that follow.
    base::paths::setResources({});
    gfx::Image::clearCache();
}

TEST_F(RenderTest, ADisabledLabelDrawsGreyAndAPressedButtonDarkensItsPicture) {
    auto label = make<ui::Label>(Rect(0, 0, 320, 40));
    label->setText("确定确定确定");
    // Large bold strokes leave pixels that are entirely ink; at smoothed edges alone the text
    // colour could not be told reliably.
    label->setFont(ui::Font::boldSystem(30));
    label->setEnabled(false);
    app.window()->addSubview(label);
    app.settle();
    const gfx::Canvas& canvas = app.host().render();
    bool sawBlack = false, sawGrey = false;
    for (int x = 0; x < canvas.pixelWidth(); ++x) {
        // The rows here are device pixels, not points.
        for (int y = 0; y < 80; ++y) {
            const Color c = canvas.pixelAt(x, y);
            if (c.near(Color::black(), 0.05)) sawBlack = true;
            if (c.near(Color::gray(0.6), 0.03)) sawGrey = true;
        }
    }
    EXPECT_TRUE(sawGrey);
    EXPECT_FALSE(sawBlack);

    auto button = ui::Button::custom(Rect(0, 100, 40, 40));
    button->setImage(solid(40, 40, 0xffffffff));
    app.window()->addSubview(button);
    app.settle();
    EXPECT_TRUE(at(20, 120).near(Color::white()));
    app.host().touchDown(Point(20, 120));
    // Read straight after the touch without advancing time: the white picture must already be
    // darker, and white again right after the release.
    EXPECT_LT(at(20, 120).r(), 0.8);
    app.host().touchUp(Point(20, 120));
    EXPECT_TRUE(at(20, 120).near(Color::white()));
}

TEST_F(RenderTest, FramesAreAskedForOnlyWhenSomethingChanged) {
    auto v = box(Rect(0, 0, 10, 10), Color::red());
    app.settle();
    // The baseline is taken once the first drawing is done, so that only later requests count.
    const auto frames = app.host().framesRequested();
    app.settle();
    app.advance(5);
    EXPECT_EQ(app.host().framesRequested(), frames);
    v->setBackgroundColor(Color::blue());
    v->setAlpha(0.5);
    v->setFrame(Rect(5, 5, 10, 10));
    app.settle();
    // Three changes made before settling lead to a single frame, not three.
    EXPECT_EQ(app.host().framesRequested(), frames + 1);
    // Changes to a view in no window draw nothing.
    auto loose = make<View>();
    loose->setBackgroundColor(Color::red());
    app.settle();
    EXPECT_EQ(app.host().framesRequested(), frames + 1);
}

TEST_F(RenderTest, AnimationsAreDrawnWhereTheyAreNow) {
    auto v = box(Rect(0, 0, 50, 50), Color::red());
    ui::AnimationOptions linear;
    // With a linear curve, half the time is half the way: the box then covers x 100 to 150, so
    // neither its start nor its target area may be red.
    linear.curve = ui::Curve::Linear;
    View::animate(1.0, linear, [&] { v->setFrame(Rect(200, 0, 50, 50)); });
    app.advance(0.5);
    EXPECT_TRUE(at(125, 25).near(Color::red()));
    EXPECT_TRUE(at(25, 25).near(Color::white()));
    EXPECT_TRUE(at(225, 25).near(Color::white()));
}

TEST_F(RenderTest, TransitionsMoveTheOldPictureOutAndTheNewContentIn) {
    // A stack of two screens; popping the top one reveals the one under it.
    auto stack = box(Rect(0, 0, 320, 568), Color::black());
    auto under = make<View>(stack->bounds());
    under->setBackgroundColor(Color::red());
    auto top = make<View>(stack->bounds());
    top->setBackgroundColor(Color::blue());
    stack->addSubview(under);
    stack->addSubview(top);
    app.settle();
    // In both halves the transition is added first and the tree changed afterwards, while the
    // stack still has its old content.
    stack->addTransition(
        {ui::TransitionType::Reveal, ui::TransitionSubtype::FromRight, 0.3, ui::Curve::Linear});
    top->removeFromSuperview();
    // Half of 0.3 seconds moves the old picture 160 points to the left. It still covers x up to
    // 160, and the screen below shows from there on, without having moved itself.
    app.advance(0.15);
    EXPECT_TRUE(at(80, 300).near(Color::blue()));  // the old picture, half way out to the left
    EXPECT_TRUE(at(240, 300).near(Color::red()));  // the screen under it, in place
    app.advance(0.15);
    EXPECT_TRUE(at(80, 300).near(Color::red()));

    // Pushing a screen from the left: it comes in from the left edge, pushing the old picture out.
    auto next = make<View>(stack->bounds());
    next->setBackgroundColor(Color::green());
    stack->addTransition({ui::TransitionType::Push, ui::TransitionSubtype::FromLeft, 0.3, ui::Curve::Linear});
    stack->addSubview(next);
    app.advance(0.15);
    // Half way in, the new screen covers x 0 to 160 and the old picture has been pushed to start
    // at 160, so 240 is still red.
    EXPECT_TRUE(at(80, 300).near(Color::green()));
    EXPECT_TRUE(at(240, 300).near(Color::red()));
    app.advance(0.15);
    EXPECT_TRUE(at(240, 300).near(Color::green()));
}

TEST_F(RenderTest, ASpinnerTurnsOnlyWhileItAnimatesInAWindow) {
    auto spinner = make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
    spinner->setCenter(Point(25, 20));
    EXPECT_TRUE(spinner->isHidden());
    app.window()->addSubview(spinner);
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    const int phase = spinner->phase();
    app.advance(0.25);
    // Three steps in a quarter of a second are twelve a second, one full turn. The remainder
    // handles the wrap: from phase 10 the spinner gets to 1.
    EXPECT_EQ(spinner->phase(), (phase + 3) % 12);
    EXPECT_GT(pixelsOtherThan(spinner->frame(), Color::white()), 10);
    spinner->removeFromSuperview();
    app.advance(0.25);
    // Out of the window the phase stands still although animating was not stopped.
    EXPECT_EQ(spinner->phase(), (phase + 3) % 12);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(RenderTest, SnapshotsDrawOneSubtreeAtItsOwnOrigin) {
    auto card = box(Rect(100, 100, 40, 20), Color::blue());
    auto dot = make<View>(Rect(20, 0, 20, 20));
    dot->setBackgroundColor(Color::red());
    card->addSubview(dot);
    // Coordinates in the picture start at the card's own corner, not at (100, 100) on the screen,
    // and a scale of 1 makes one pixel per point. The child covers x 20 to 40 there, so 5 shows
    // the card and 30 the child.
    const gfx::Image shot = ui::Renderer::snapshot(*card, 1);
    EXPECT_EQ(shot.pixelWidth(), 40);
    EXPECT_TRUE(shot.pixel(Point(5, 5)).near(Color::blue()));
    EXPECT_TRUE(shot.pixel(Point(30, 5)).near(Color::red()));
}

}  // namespace
