// Story: the demo person changes the photo of the member centre with pictures of every shape, from
// ten times as tall as wide to ten times as wide as tall. Each shows whole on the screen, between
// the bar and the bottom, and a finger drags the crop frame into each corner of the picture. The demo
// company cuts a wide logo: its round sun stays round in the centre's square and on the home page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/UserCenterViewController.h"
#include "employer/CompanyCenterViewController.h"
#include "employer/CompanyCentreViews.h"
#include "frame/CutImageViewController.h"
#include "gfx/Canvas.h"
#include "gfx/Painter.h"
#include "kits/ImageCropView.h"
#include "kits/ImagePicker.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace stories {
namespace {

gfx::Image picture(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff3366aa);
    return gfx::Image::fromPixels(width, height, width * 4, reinterpret_cast<const uint8_t*>(pixels.data()),
                                  1);
}

// A red sun in the middle of a white picture of that size (pixels at scale 1), its diameter 80 % of
// the picture's height.
gfx::Image sun(int width, int height) {
    gfx::Canvas canvas(gfx::Size(width, height));
    canvas.painter().fillRect(gfx::Rect(0, 0, width, height), gfx::Color::white());
    const double d = 0.8 * height;
    canvas.painter().fillEllipse(gfx::Rect((width - d) / 2, (height - d) / 2, d, d),
                                 gfx::Color::rgb(230, 30, 30));
    return canvas.image();
}

class PhotoCropStory : public StoryFixture {
  protected:
    // The size of the red drawn on the screen within the view's frame (window points): the smallest
    // box holding every pixel that is clearly red, also under a dark strip.
    ui::Size redDrawnIn(const ui::View& view) {
        const gfx::Canvas& screen = device->render();
        const ui::Rect frame = view.convertRect(view.bounds(), nullptr);
        double left = frame.maxX(), right = frame.minX(), top = frame.maxY(), bottom = frame.minY();
        for (double y = frame.minY() + 0.25; y < frame.maxY(); y += 0.5) {
            for (double x = frame.minX() + 0.25; x < frame.maxX(); x += 0.5) {
                const gfx::Color c = screen.pixel(ui::Point(x, y));
                if (!(c.r() > 0.3 && c.r() > 2.5 * c.g() && c.r() > 2.5 * c.b())) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        if (right < left) return {};
        return {right - left + 0.5, bottom - top + 0.5};
    }
    // What of the screen shows the crop screen: below the bar, above the bottom of the screen and
    // above the tab bar when it shows; in window coordinates.
    ui::Rect visibleArea() const {
        const ui::Window& window = *app->window();
        ui::Rect area = window.bounds();
        const ui::View& bar = *stackOfTab(Mine)->navBar();
        area.size.height = area.maxY() - bar.convertRect(bar.bounds(), nullptr).maxY();
        area.origin.y = bar.convertRect(bar.bounds(), nullptr).maxY();
        ui::TabBarController* bottom = tabs();
        if (bottom && !bottom->isTabBarHidden()) {
            const ui::Rect tabBar = bottom->tabBar().convertRect(bottom->tabBar().bounds(), nullptr);
            area.size.height = std::min(area.maxY(), tabBar.minY()) - area.minY();
        }
        return area;
    }
    static bool inside(const ui::Rect& area, const ui::Rect& r) {
        constexpr double e = 1e-6;
        return r.minX() >= area.minX() - e && r.maxX() <= area.maxX() + e && r.minY() >= area.minY() - e &&
               r.maxY() <= area.maxY() + e;
    }
};

TEST_F(PhotoCropStory, PicturesOfEveryShapeFitTheScreenAndTheCropFrameReachesEachCorner) {
    launchPastTheGuide();
    chooseTab(Mine);
    logIn("demo_person", "demo123");
    auto* centre = screenAs<UserCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();

    struct Shape {
        int width, height;
    };
    const Shape shapes[] = {{400, 4000},  {1200, 4000}, {900, 1800},  {1000, 1000},
                            {1600, 1200}, {1800, 900},  {4000, 1200}, {4000, 400}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
        kits::ImagePickerController::scriptPick(picture(shape.width, shape.height));
        ASSERT_TRUE(tap(testsupport::findIn<ui::Button>(centre->view().get())));  // the photo
        advance(0.5);
        auto* cut = screenAs<CutImageViewController>();
        ASSERT_NE(cut, nullptr) << screenName();
        ASSERT_TRUE(tapOnScreen("从手机相册获取"));
        advance(1);
        auto* crop = testsupport::findIn<kits::ImageCropView>(cut->view().get());
        ASSERT_NE(crop, nullptr);

        // The whole picture shows, and so does the crop frame, in its proportions.
        const ui::Rect area = visibleArea();
        const ui::Rect shown = crop->convertRect(crop->bounds(), nullptr);
        EXPECT_TRUE(inside(area, shown)) << "the picture at " << shown.y() << " .. " << shown.maxY() << " in "
                                         << area.y() << " .. " << area.maxY();
        EXPECT_TRUE(inside(shown, crop->convertRect(crop->cropRect(), nullptr)));
        EXPECT_NEAR(shown.width() / shown.height(), double(shape.width) / shape.height, 0.02);

        // A finger takes each corner of a crop frame in the middle out past the same corner of the
        // picture: the frame then reaches it.
        struct Corner {
            double x, y;  // 0 left / top, 1 right / bottom
        };
        for (const Corner corner : {Corner{0, 0}, Corner{1, 1}, Corner{1, 0}, Corner{0, 1}}) {
            SCOPED_TRACE("corner " + std::to_string(int(corner.x)) + ", " + std::to_string(int(corner.y)));
            const ui::Size size = crop->bounds().size;
            crop->setCropRect(ui::Rect(size.width / 4, size.height / 4, size.width / 2, size.height / 2));
            settle();
            const ui::Rect frame = crop->convertRect(crop->cropRect(), nullptr);
            const ui::Point from(frame.x() + corner.x * frame.width(), frame.y() + corner.y * frame.height());
            const ui::Point to(shown.x() + corner.x * shown.width() + (corner.x ? 30 : -30),
                               shown.y() + corner.y * shown.height() + (corner.y ? 30 : -30));
            device->drag(from, to);
            settle();
            const ui::Rect reached = crop->cropRect();
            EXPECT_DOUBLE_EQ(corner.x ? reached.maxX() : reached.minX(), corner.x ? size.width : 0);
            EXPECT_DOUBLE_EQ(corner.y ? reached.maxY() : reached.minY(), corner.y ? size.height : 0);
        }
        // Two opposite corners taken out: the whole picture is chosen.
        const ui::Rect whole = crop->convertRect(crop->cropRect(), nullptr);
        device->drag(whole.origin, shown.origin.offset(-30, -30));
        settle();
        const ui::Rect now = crop->convertRect(crop->cropRect(), nullptr);
        device->drag({now.maxX(), now.maxY()}, {shown.maxX() + 30, shown.maxY() + 30});
        settle();
        EXPECT_EQ(crop->cropRect(), crop->bounds());
        EXPECT_EQ(crop->cropRectInImage(), ui::Rect(0, 0, shape.width, shape.height));

        // Cancelled: back on the centre.
        ASSERT_TRUE(tapBarButton(1));
        ASSERT_EQ(screen(), centre) << screenName();
    }
}

TEST_F(PhotoCropStory, AWideLogoKeepsItsRoundSunRoundInTheCentreAndOnTheHomePage) {
    launchPastTheGuide();
    chooseTab(Mine);
    logIn("demo_company", "demo123");
    auto* centre = screenAs<CompanyCenterViewController>();
    ASSERT_NE(centre, nullptr) << screenName();

    // A picture twice as wide as tall, cut whole: both corners of the crop frame taken out past the
    // picture's.
    kits::ImagePickerController::scriptPick(sun(1600, 800));
    ASSERT_TRUE(tap(centreviews::logoButton(*centre)));
    advance(0.5);
    auto* cut = screenAs<CutImageViewController>();
    ASSERT_NE(cut, nullptr) << screenName();
    ASSERT_TRUE(tapOnScreen("从手机相册获取"));
    advance(1);
    auto* crop = testsupport::findIn<kits::ImageCropView>(cut->view().get());
    ASSERT_NE(crop, nullptr);
    const ui::Rect shown = crop->convertRect(crop->bounds(), nullptr);
    const ui::Rect frame = crop->convertRect(crop->cropRect(), nullptr);
    device->drag(frame.origin, shown.origin.offset(-30, -30));
    settle();
    const ui::Rect now = crop->convertRect(crop->cropRect(), nullptr);
    device->drag({now.maxX(), now.maxY()}, {shown.maxX() + 30, shown.maxY() + 30});
    settle();
    ASSERT_EQ(crop->cropRectInImage(), ui::Rect(0, 0, 1600, 800));
    ASSERT_TRUE(tapBarButton(0));  // OK: the logo is uploaded
    advance(0.5);
    ASSERT_EQ(screen(), centre) << screenName();
    EXPECT_EQ(answerTheAlert(), "企业LOGO上传成功");

    // In the centre's 95 x 95 square the sun is as wide as it is tall.
    const ui::Size inCentre = redDrawnIn(*centreviews::logoButton(*centre));
    EXPECT_GT(inCentre.width, 30);
    EXPECT_NEAR(inCentre.height, inCentre.width, 1.5)
        << "the sun drawn " << inCentre.width << " x " << inCentre.height;

    // The home page shows the company's new logo, its sun round too.
    relaunchApp();
    chooseTab(Home);
    advance(1);
    ui::View* place = tagged(2000, screen()->view().get());  // the first company
    ASSERT_NE(place, nullptr);
    const ui::Size onHome = redDrawnIn(*place);
    EXPECT_GT(onHome.width, 20);
    EXPECT_NEAR(onHome.height, onHome.width, 1.5)
        << "the sun drawn " << onHome.width << " x " << onHome.height;
}

}  // namespace
}  // namespace stories
