// The photo screen: the source alert, the pickers it presents, the crop view and what OK, cancel and
// back report.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/CustomNavigationController.h"
#include "frame/CutImageViewController.h"
#include "frame/SuperViewController.h"
#include "gfx/Image.h"
#include "kits/ImageCropView.h"
#include "kits/ImagePicker.h"
#include "support/ScreenFixture.h"
#include "support/StackReading.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/Window.h"

using testsupport::ScreenFixture;

namespace {

// A plain root for the stack, so a controller count of 1 later proves that the photo screen was
// popped.
class Centre : public SuperViewController {};

// Keeps one entry per report, empty images included, so the tests can tell "reported with nothing
// picked" (one empty entry) from "not reported at all" (no entries).
struct Cuts : cutImageDelegate {
    void getCutImage(const gfx::Image& image) override { images.push_back(image); }
    std::vector<gfx::Image> images;
};

// One solid colour over the whole picture, as the tests look only at sizes. A pixel takes 4 bytes,
// so a row of a 400 wide picture is 1600 bytes.
gfx::Image picture(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xff3366aa);
    return gfx::Image::fromPixels(width, height, width * 4, reinterpret_cast<const uint8_t*>(pixels.data()),
                                  1);
}

class CropPhotoTest : public ScreenFixture {
  protected:
    void SetUp() override {
        stack_ = ui::make<CustomNavigationController>(ui::make<Centre>());
        show(stack_);
    }
    // As the hosts do: create, offer the sources, set the delegate, push.
    std::shared_ptr<CutImageViewController> open() {
        // The sources are offered before the screen is on the stack, so the alert is already asked
        // for when the push starts. The half second lets the push end before a test taps anything.
        auto screen = ui::make<CutImageViewController>();
        screen->getPicture();
        screen->setDelegate(cuts_);
        stack_->pushAndDisplayViewController(screen);
        advance(0.5);
        return screen;
    }
    // Index 0 is OK and 1 is cancel. The result is a bare pointer, good only while the button
    // itself lives, so it is fetched anew for each tap and not kept across a pop.
    ui::Button* barButton(size_t index) {
        auto buttons = stack_->getRightBtn();
        return index < buttons.size() ? buttons[index].get() : nullptr;
    }
    // Both the picker and its absence are read from the navigation controller, not from the photo
    // screen.
    ui::ViewController* presented() const { return stack_->presentedViewController(); }

    std::shared_ptr<CustomNavigationController> stack_;
    // Shared by all the screens a test opens, so a test that opens several has to empty it between
    // them.
    std::shared_ptr<Cuts> cuts_ = std::make_shared<Cuts>();
};

// With no camera set up, the camera choice only closes the alert: no picker comes up and no crop
// view is made. OK still calls the delegate once, with an empty image, and then pops.
TEST_F(CropPhotoTest, NoCameraLeavesTheScreenEmptyAndOkReportsNothingPicked) {
    auto screen = open();
    EXPECT_EQ(screen->view()->backgroundColor(), gfx::Color::black());
    EXPECT_TRUE(shows("修改简历头像"));
    EXPECT_EQ(testsupport::barTitle(*stack_), "修剪照片");
    ASSERT_TRUE(tap("拍照"));
    advance(0.5);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(shows("修改简历头像"));
    EXPECT_EQ(testsupport::findIn<kits::ImageCropView>(screen->view().get()), nullptr);
    ASSERT_TRUE(tap(barButton(0)));
    advance(0.5);
    ASSERT_EQ(cuts_->images.size(), 1u);
    EXPECT_TRUE(cuts_->images[0].empty());
    EXPECT_EQ(stack_->controllers().size(), 1u);
    // The right buttons sit in the stack's bar, which outlives the screen, so leaving has to take
    // them away. The other ways out of the screen check this too.
    EXPECT_TRUE(stack_->getRightBtn().empty());
}

// The crop view fits the screen, so each corner of the crop rectangle shows and a finger can drag it;
// the cut comes from the picture at its own resolution, scaled down only past 1024 x 600 pixels.
TEST_F(CropPhotoTest, LibraryPickFitsTheScreenAndIsCroppedAtFullResolution) {
    // The first two pictures give cuts that have to be scaled down, the third stays within both
    // limits and must come through unscaled.
    struct Case {
        int width, height;
        bool limited;  // the full-resolution cut passes 1024 x 600
    };
    for (const Case& c : {Case{1600, 1200, true}, Case{2048, 1200, true}, Case{900, 500, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The pick is scripted before the library is tapped. The one second advance after the tap
        // then covers showing the picker, its pick and its dismissal.
        kits::ImagePickerController::scriptPick(picture(c.width, c.height));
        auto screen = open();
        ASSERT_TRUE(tap("从手机相册获取"));
        advance(1);
        EXPECT_EQ(presented(), nullptr);  // dismissed after the pick
        auto crop = testsupport::findIn<kits::ImageCropView>(screen->view().get());
        ASSERT_NE(crop, nullptr);
        // Scaled down to fit the screen's view, proportions kept, and centred on it.
        const ui::Rect viewOnScreen = screen->view()->convertRect(screen->view()->bounds(), nullptr);
        EXPECT_TRUE(viewOnScreen.contains(crop->convertRect(crop->bounds(), nullptr)));
        // The proportions are about 1.33, 1.71 and 1.8 for the three pictures, so a crop view
        // stretched to the screen would fail here.
        EXPECT_NEAR(crop->frame().width() / crop->frame().height(), double(c.width) / c.height, 0.01);
        // Centred on the part of the view that shows: the view runs on past the bottom of the window.
        const ui::Rect shownPart = viewOnScreen.intersection(screen->view()->window()->bounds());
        EXPECT_EQ(crop->convertRect(crop->bounds(), nullptr).center(), shownPart.center());
        EXPECT_DOUBLE_EQ(crop->shadowOpacity(), 0.8);
        // Every corner shows; dragging the top left one makes the rectangle smaller.
        const ui::Rect onScreen = crop->convertRect(crop->cropRect(), nullptr);
        // Two opposite corners are enough: the rectangle is upright, so the other two lie within
        // the same bounds.
        for (const ui::Point corner : {onScreen.origin, ui::Point(onScreen.maxX(), onScreen.maxY())})
            EXPECT_TRUE(viewOnScreen.contains(corner));
        const ui::Rect before = crop->cropRect();
        // Moving the top left corner 20 right and 15 down goes into the rectangle, so both its
        // sides must shrink. The cut below is therefore taken from a rectangle the user has
        // changed, not from the initial one.
        device->drag(onScreen.origin, onScreen.origin.offset(20, 15));
        settle();
        EXPECT_LT(crop->cropRect().width(), before.width());
        EXPECT_LT(crop->cropRect().height(), before.height());

        ASSERT_TRUE(tap(barButton(0)));
        advance(0.5);
        ASSERT_EQ(cuts_->images.size(), 1u);
        const gfx::Image& cut = cuts_->images[0];
        // Read after OK has popped the screen. That works because the local screen pointer still
        // holds the controller, and with it the crop view.
        const ui::Rect inImage = crop->cropRectInImage();
        EXPECT_GT(cut.pixelWidth(), crop->cropRect().width());  // from the picture, not the view
        if (c.limited) {
            // One side must sit exactly on its limit and neither may pass it, so the tighter limit
            // sets the scale. A 1500 x 1100 cut, for example, would come out at about 818 x 600,
            // because 1024 wide would need a height of 751.
            EXPECT_TRUE(cut.pixelWidth() == 1024 || cut.pixelHeight() == 600);
            EXPECT_LE(cut.pixelWidth(), 1024);
            EXPECT_LE(cut.pixelHeight(), 600);
            EXPECT_NEAR(double(cut.pixelWidth()) / cut.pixelHeight(), inImage.width() / inImage.height(),
                        0.01);
        } else {
            // The crop rectangle can have fractions of a pixel. The cast drops them, so 640.7
            // would give 640.
            EXPECT_EQ(cut.pixelWidth(), static_cast<int>(inImage.width()));
            EXPECT_EQ(cut.pixelHeight(), static_cast<int>(inImage.height()));
        }
        EXPECT_EQ(stack_->controllers().size(), 1u);
        // The next round expects exactly one image again. The reference to the cut points into
        // this vector, so it must not be used after this.
        cuts_->images.clear();
    }
}

// Two separate cancels: the picker's own only dismisses the picker and leaves the photo screen on
// top, the bar's pops the screen. Neither calls the delegate, unlike OK with nothing picked.
TEST_F(CropPhotoTest, CancelledPickerKeepsTheScreenAndCancelPopsWithoutReport) {
    kits::ImagePickerController::scriptCancel();
    auto screen = open();
    ASSERT_TRUE(tap("从手机相册获取"));
    advance(1);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(testsupport::findIn<kits::ImageCropView>(screen->view().get()), nullptr);
    EXPECT_EQ(stack_->topViewController(), screen.get());
    ASSERT_TRUE(tap(barButton(1)));
    advance(0.5);
    EXPECT_TRUE(cuts_->images.empty());
    EXPECT_EQ(stack_->controllers().size(), 1u);
    EXPECT_TRUE(stack_->getRightBtn().empty());
}

TEST_F(CropPhotoTest, CameraWhenThereIsOneAndCancelAfterCropping) {
    kits::ImagePickerController::setCameraAvailable(true);
    kits::ImagePickerController::scriptPick(picture(400, 300));
    auto screen = open();
    ASSERT_TRUE(tap("拍照"));
    advance(1);
    ASSERT_NE(testsupport::findIn<kits::ImageCropView>(screen->view().get()), nullptr);
    // The 400 x 300 picture is scaled by 0.75, which gives 300 x 225 and keeps 4 to 3.
    EXPECT_EQ(testsupport::findIn<kits::ImageCropView>(screen->view().get())->frame().size,
              ui::Size(300, 225));  // fitted to the screen
    // A picture is loaded and could be cut at this point, so the empty report list shows that
    // cancel drops it.
    ASSERT_TRUE(tap(barButton(1)));
    advance(0.5);
    EXPECT_TRUE(cuts_->images.empty());
    EXPECT_EQ(stack_->controllers().size(), 1u);
}

// No pick or cancel is scripted, so the picker stays up and the test can play its part by hand.
TEST_F(CropPhotoTest, OtherMediaLeavesThePickerOpen) {
    auto screen = open();
    ASSERT_TRUE(tap("从手机相册获取"));
    advance(0.2);
    // The cast gives null both when nothing is presented and when the presented controller is
    // something else, so one check covers both.
    auto* picker = dynamic_cast<kits::ImagePickerController*>(presented());
    ASSERT_NE(picker, nullptr);
    // A usable picture comes along with the movie type, so the refusal rests on the type and not
    // on a lack of pixels.
    screen->imagePickerDidFinishPicking(*picker, {"public.movie", picture(10, 10)});
    advance(0.5);
    EXPECT_EQ(presented(), picker);
    EXPECT_EQ(testsupport::findIn<kits::ImageCropView>(screen->view().get()), nullptr);
    // The refused pick did not dismiss the picker, so it still answers a cancel.
    picker->cancel();
    advance(0.5);
    EXPECT_EQ(presented(), nullptr);
}

TEST_F(CropPhotoTest, BackPopsWithoutReport) {
    kits::ImagePickerController::scriptPick(picture(200, 200));
    // The returned pointer is dropped on purpose: the stack alone keeps the screen alive while it
    // is shown.
    open();
    ASSERT_TRUE(tap("从手机相册获取"));
    advance(1);
    stack_->returnButtonClicked();
    advance(0.5);
    EXPECT_TRUE(cuts_->images.empty());
    EXPECT_EQ(stack_->controllers().size(), 1u);
    EXPECT_TRUE(stack_->getRightBtn().empty());
}

}  // namespace
