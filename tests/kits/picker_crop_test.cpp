/*
 * Tests choosing a picture and cropping it. PickerTest presents a picker over an empty root
 * controller, with a private folder as the photo library, and reads the result from a delegate
 * that counts picks and cancels. The crop tests need no picker: they build a view from a
 * four-coloured picture, set or drag its rectangle and compare it with worked numbers. The colours
 * show which part of the picture was cut out. Scripts, camera and library folder are settings
 * shared by all pickers, so they are reset around each picker test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/Files.h"
#include "gfx/Canvas.h"
#include "kits/ImageCropView.h"
#include "kits/ImagePicker.h"
#include "support/AppHarness.h"
#include "ui/Button.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using kits::ImagePickerController;
using kits::ImagePickerSource;

// Four quadrants: red, green / blue, white.
gfx::Image quadrants(double width, double height, double scale = 1) {
    // Sizes are in points and the scale multiplies the pixels: 2048 x 1200 at scale 2 holds 4096 x
    // 2400 pixels, with the colours still meeting at the point (1024, 600).
    gfx::Canvas canvas({width, height}, scale);
    auto& p = canvas.painter();
    p.fillRect({0, 0, width / 2, height / 2}, gfx::Color::red());
    p.fillRect({width / 2, 0, width / 2, height / 2}, gfx::Color::green());
    p.fillRect({0, height / 2, width / 2, height / 2}, gfx::Color::blue());
    p.fillRect({width / 2, height / 2, width / 2, height / 2}, gfx::Color::white());
    return canvas.image();
}

// Keeps the counts apart from the media, so a test can tell one pick from two although only the
// last picked media is held.
struct Outcome : kits::ImagePickerDelegate {
    int picks = 0;
    int cancels = 0;
    kits::PickedMedia media;
    void imagePickerDidFinishPicking(ImagePickerController&, const kits::PickedMedia& m) override {
        ++picks;
        media = m;
    }
    void imagePickerDidCancel(ImagePickerController&) override { ++cancels; }
};

class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resets before the folder is set, because the reset would otherwise be free to undo it.
        // The folder lies in the harness's data folder and starts empty.
        kits::resetImagePicker();
        library_ = app_.dataFolder() / "Pictures";
        std::filesystem::create_directories(library_);
        ImagePickerController::setPhotoLibraryFolder(library_);
        root_ = ui::make<ui::ViewController>();
        app_.window()->setRootViewController(root_);
        app_.settle();
    }
    void TearDown() override { kits::resetImagePicker(); }

    // Scripts and camera settings must be in place before this call. It advances the clock by half
    // a second, so on return a scripted outcome has already reached the delegate and the controls
    // can be tapped.
    std::shared_ptr<ImagePickerController> present(ImagePickerSource source) {
        auto picker = ui::make<ImagePickerController>();
        picker->setSourceType(source);
        picker->setDelegate(outcome_);
        root_->presentViewController(picker, true);
        app_.advance(0.5);
        return picker;
    }

    testsupport::AppHarness app_;
    std::filesystem::path library_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<Outcome> outcome_ = std::make_shared<Outcome>();
};

TEST_F(PickerTest, SourcesAvailable) {
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSource::PhotoLibrary));
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSource::Camera))
        << "no camera by default";
    ImagePickerController::setCameraAvailable(true);
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSource::Camera));
    kits::resetImagePicker();
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerSource::Camera));
}

// Three pickers in turn share one delegate, so the counts add up: a pick, then a cancel, then
// nothing until the button is tapped. Each of the first two is dismissed before the root
// controller presents the next.
TEST_F(PickerTest, ScriptedPickAndCancel) {
    const gfx::Image chosen = quadrants(300, 200);
    ImagePickerController::scriptPick(chosen);
    auto picker = present(ImagePickerSource::PhotoLibrary);
    EXPECT_EQ(outcome_->picks, 1);
    EXPECT_EQ(outcome_->media.mediaType, "public.image");
    EXPECT_EQ(outcome_->media.originalImage, chosen);
    picker->dismissViewController(false);
    app_.settle();

    ImagePickerController::scriptCancel();
    present(ImagePickerSource::PhotoLibrary)->dismissViewController(false);
    app_.settle();
    EXPECT_EQ(outcome_->cancels, 1);
    EXPECT_EQ(outcome_->picks, 1);

    // A script serves one picker only: the next one waits for the user.
    auto third = present(ImagePickerSource::PhotoLibrary);
    EXPECT_EQ(outcome_->picks + outcome_->cancels, 2);
    EXPECT_TRUE(app_.tap("取消"));
    EXPECT_EQ(outcome_->cancels, 2);
}

TEST_F(PickerTest, LibraryListsTheFolderPicturesAndPicksTheOriginal) {
    ASSERT_TRUE(base::files::writeAtomically(library_ / "a.png", quadrants(40, 40).pngData()));
    ASSERT_TRUE(base::files::writeAtomically(library_ / "b.jpg", quadrants(1800, 1000).jpegData(0.95)));
    ASSERT_TRUE(base::files::writeAtomically(library_ / "notes.txt", "not a picture"));
    ASSERT_TRUE(base::files::writeAtomically(library_ / "broken.png", "not a png either"));
    auto picker = present(ImagePickerSource::PhotoLibrary);
    ASSERT_TRUE(picker->libraryLoaded());
    // Four files, two pictures: the text file and the PNG that cannot be decoded are left out of
    // the count.
    EXPECT_EQ(picker->libraryCount(), 2u);
    ASSERT_NE(app_.findTag(2), nullptr) << app_.dump();
    // Tiles are tagged from 1, so tag 2 is the second picture, b.jpg. The size of 1800 x 1000
    // checked below confirms which one was picked.
    EXPECT_TRUE(app_.tap(app_.findTag(2)));
    ASSERT_EQ(outcome_->picks, 1);
    const gfx::Image& image = outcome_->media.originalImage;
    EXPECT_EQ(image.pixelWidth(), 1800) << "the picture as taken, not the tile";
    EXPECT_EQ(image.pixelHeight(), 1000);
    // The colours meet at (900, 500), so both samples lie well inside their quadrants. The
    // tolerance is there because JPEG does not keep colours exactly.
    EXPECT_TRUE(image.pixel({100, 100}).near(gfx::Color::red(), 0.05));
    EXPECT_TRUE(image.pixel({1700, 900}).near(gfx::Color::white(), 0.05));
}

TEST_F(PickerTest, AnEmptyLibraryOffersGeneratedPictures) {
    auto picker = present(ImagePickerSource::PhotoLibrary);
    EXPECT_EQ(picker->libraryCount(), size_t(ImagePickerController::kGeneratedCount));
    EXPECT_TRUE(app_.tap(app_.findTag(1)));
    ASSERT_EQ(outcome_->picks, 1);
    // Tag 1 stands for the generated picture with index 0.
    EXPECT_EQ(outcome_->media.originalImage.size(), ImagePickerController::generatedPicture(0).size());
}

// A camera picker can be presented without a camera, but then offers no shutter button. Dismissing
// it reports no pick, so the later count of 1 comes from the second picker alone.
TEST_F(PickerTest, CameraTakesAPictureOnlyWhenThereIsOne) {
    auto none = present(ImagePickerSource::Camera);
    EXPECT_EQ(app_.findText("拍照"), nullptr);
    none->dismissViewController(false);
    app_.settle();

    ImagePickerController::setCameraAvailable(true);
    present(ImagePickerSource::Camera);
    ASSERT_TRUE(app_.tap("拍照"));
    EXPECT_EQ(outcome_->picks, 1);
    EXPECT_EQ(outcome_->media.mediaType, kits::kMediaTypeImage);
    EXPECT_FALSE(outcome_->media.originalImage.empty());
}

// ---- crop view

TEST(ImageCropView, ScalesDownToTheMaximumSizeAndNeverUp) {
    struct Case {
        ui::Size image;
        ui::Size view;
    };
    // The factor is the smallest of 1024 / width, 600 / height and 1. For 3000 x 1000 that is
    // 0.3413, and the height of 341.3 becomes 341. For 600 x 1200 the height decides with 0.5, and
    // 200 x 100 stays as it is.
    const Case cases[] = {
        {{2048, 1200}, {1024, 600}},
        {{3000, 1000}, {1024, 341}},
        {{600, 1200}, {300, 600}},
        {{200, 100}, {200, 100}},
    };
    for (const Case& c : cases) {
        auto crop = kits::ImageCropView::make(quadrants(c.image.width, c.image.height), {1024, 600});
        EXPECT_EQ(crop->size(), c.view) << c.image.width << " x " << c.image.height;
    }
    auto empty = kits::ImageCropView::make(gfx::Image(), {1024, 600});
    EXPECT_TRUE(empty->croppedImage().empty());
}

TEST(ImageCropView, CropsAtFullResolution) {
    struct Case {
        const char* name;
        double scale;
    };
    for (const Case& c : {Case{"scale 1", 1}, Case{"scale 2", 2}}) {
        SCOPED_TRACE(c.name);
        // 2048 x 1200 points shown at 1024 x 600: the view is half the picture.
        auto crop = kits::ImageCropView::make(quadrants(2048, 1200, c.scale), {1024, 600});
        ASSERT_EQ(crop->size(), ui::Size(1024, 600));
        crop->setCropRect(ui::Rect(412, 200, 200, 200));  // straddles the middle
        // One view point is two picture points here, so each number doubles. The picture's middle
        // (1024, 600) then lies 200 points into the cut on both axes, and each corner of the cut
        // shows another colour.
        EXPECT_EQ(crop->cropRectInImage(), ui::Rect(824, 400, 400, 400));
        const gfx::Image cut = crop->croppedImage();
        EXPECT_EQ(cut.pixelWidth(), int(400 * c.scale));
        EXPECT_EQ(cut.pixelHeight(), int(400 * c.scale));
        // Samples are given in points, not pixels: at scale 2 the cut is 800 pixels wide, yet 390
        // is already in the right half.
        EXPECT_TRUE(cut.pixel({10, 10}).near(gfx::Color::red()));
        EXPECT_TRUE(cut.pixel({390, 10}).near(gfx::Color::green()));
        EXPECT_TRUE(cut.pixel({10, 390}).near(gfx::Color::blue()));
        EXPECT_TRUE(cut.pixel({390, 390}).near(gfx::Color::white()));
    }
}

TEST(ImageCropView, RectangleStaysInsideAndKeepsAMinimumSize) {
    auto crop = kits::ImageCropView::make(quadrants(400, 300), {1024, 600});
    EXPECT_EQ(crop->cropRect(), ui::Rect(40, 30, 320, 240)) << "starts centred on 80 % of each side";
    crop->setCropRect(ui::Rect(-50, 280, 100, 100));
    // The size is kept and the position gives way: x goes from -50 to 0, and y from 280 to 300 -
    // 100 = 200.
    EXPECT_EQ(crop->cropRect(), ui::Rect(0, 200, 100, 100));
    crop->setCropRect(ui::Rect(10, 10, 5, 1000));
    // Here the size gives way first: the width of 5 grows to the smallest side and the height of
    // 1000 shrinks to 300, which leaves only y = 0.
    EXPECT_EQ(crop->cropRect(), ui::Rect(10, 0, kits::ImageCropView::kMinSide, 300));
}

// Each drag starts from the rectangle the one before it left, so the order matters. The last one
// asks for 250 points each way, but a 220 x 250 rectangle in a 300 x 300 picture can only go to
// (80, 50).
TEST(ImageCropView, AFingerMovesTheRectangleAndResizesItFromACorner) {
    testsupport::AppHarness app;
    auto crop = kits::ImageCropView::make(quadrants(300, 300), {1024, 600});
    app.window()->addSubview(crop);  // at (0, 0)
    crop->setCropRect(ui::Rect(50, 50, 100, 100));
    app.settle();

    app.drag({100, 100}, {130, 120});  // inside: moves it
    EXPECT_EQ(crop->cropRect(), ui::Rect(80, 70, 100, 100));
    app.drag({180, 170}, {220, 250});  // the bottom-right corner: resizes it
    EXPECT_EQ(crop->cropRect(), ui::Rect(80, 70, 140, 180));
    app.drag({80, 70}, {-40, -40});  // the top-left corner, past the picture's edge
    EXPECT_EQ(crop->cropRect(), ui::Rect(0, 0, 220, 250));
    app.drag({150, 150}, {400, 400});  // moved as far as it can go
    EXPECT_EQ(crop->cropRect(), ui::Rect(80, 50, 220, 250));
}

// A corner of the crop rectangle on the edge of the picture is taken also by a finger just past the
// edge, and a picture thinner than the smallest side keeps a rectangle across the whole of it.
TEST(ImageCropView, AFingerTakesACornerOnTheEdgeFromOutsideAlsoOnAThinPicture) {
    struct Case {
        const char* what;
        ui::Size image;
        ui::Point down, to;  // in the view
        ui::Rect after;
    };
    // 200 x 200 with the rectangle over all of it, and 300 x 30 (a 10:1 picture) as it starts; the
    // corner moves as far as the finger does.
    const Case cases[] = {
        {"top left", {200, 200}, {-8, -8}, {50, 40}, {58, 48, 142, 152}},
        {"top right", {200, 200}, {208, -8}, {150, 40}, {0, 48, 142, 152}},
        {"bottom left", {200, 200}, {-8, 208}, {50, 160}, {58, 0, 142, 152}},
        {"bottom right", {200, 200}, {208, 208}, {150, 160}, {0, 0, 142, 152}},
        {"thin, bottom right", {3000, 300}, {278, 38}, {200, 60}, {30, 0, 162, 30}},
        {"thin, top left", {3000, 300}, {22, -8}, {-40, 20}, {0, 0, 270, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::AppHarness app;
        auto crop = kits::ImageCropView::make(quadrants(c.image.width, c.image.height), {300, 600});
        // The view is set away from the window's corner so that a finger just outside it is still
        // in the window: (-8, -8) in the view is (2, 42) there.
        crop->setFrame(ui::Rect(ui::Point(10, 50), crop->size()));
        app.window()->addSubview(crop);
        if (c.image.width == c.image.height) crop->setCropRect(crop->bounds());
        app.settle();
        if (c.image.width != c.image.height) {
            ASSERT_EQ(crop->size(), ui::Size(300, 30));
            // Four fifths of 30 would be 24, which is under the smallest side, so the rectangle
            // takes the full height instead.
            EXPECT_EQ(crop->cropRect(), ui::Rect(30, 0, 240, 30)) << "as tall as the picture";
        }
        app.drag({10 + c.down.x, 50 + c.down.y}, {10 + c.to.x, 50 + c.to.y});
        EXPECT_EQ(crop->cropRect(), c.after);
    }
}

}  // namespace
