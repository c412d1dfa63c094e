// Story: the demo person changes the photo of the member centre with pictures of every shape, from
// ten times as tall as wide to ten times as wide as tall. Each shows whole on the screen, between
// the bar and the bottom, and a finger drags the crop frame into each corner of the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "account/UserCenterViewController.h"
#include "frame/CutImageViewController.h"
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

class PhotoCropStory : public StoryFixture {
  protected:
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

}  // namespace
}  // namespace stories
