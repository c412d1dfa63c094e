#pragma once
#include <memory>

#include "frame/CustomAlertView.h"
#include "frame/SuperViewController.h"
#include "gfx/Image.h"
#include "kits/ImagePicker.h"

namespace kits {
class ImageCropView;
}

// Hears the cut image; an empty image when no picture was picked.
class cutImageDelegate {
  public:
    virtual ~cutImageDelegate() = default;
    virtual void getCutImage(const gfx::Image& image) = 0;
};

// A pushed screen that takes a picture from the camera or the photo library, lets the user cut it to
// a rectangle and hands the cut to its delegate. getPicture (called before the push) offers the two
// sources in an alert over the black screen; the chosen picker is presented over the stack; the
// picture then shows in a crop view that fits the part of the screen that shows, between the bar and
// the bottom of the screen or the tab bar (centred there, kMargin from its edges), whatever its shape. OK
// reports the cut at the picture's full resolution, scaled down when it passes kMaxWidth x kMaxHeight pixels,
// and pops; cancel and back pop without a report.
class CutImageViewController : public SuperViewController,
                               public CustomAlertViewDelegate,
                               public kits::ImagePickerDelegate {
  public:
    static constexpr double kMaxWidth = 1024;
    static constexpr double kMaxHeight = 600;
    static constexpr double kMargin = 10;

    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // Offers the sources, once per screen.
    void getPicture();
    void setDelegate(std::weak_ptr<cutImageDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<cutImageDelegate> delegate() const { return delegate_.lock(); }

    // 0: the camera; any other: the photo library.
    void customAlertViewbuttonClicked(int index) override;

    void imagePickerDidFinishPicking(kits::ImagePickerController& picker,
                                     const kits::PickedMedia& media) override;
    void imagePickerDidCancel(kits::ImagePickerController& picker) override;

  private:
    // The camera, when the device has one; else nothing.
    void takePhoto();
    void localPhoto();
    // Shows the picture in the crop view.
    void setCutImage(const gfx::Image& image);
    // The part of the view that shows on the screen, in the view's coordinates.
    ui::Rect shownBounds();
    void OKButClicked();
    void cancelButClicked();

    void present(kits::ImagePickerSource source);

    std::shared_ptr<kits::ImageCropView> imageCropper_;
    std::weak_ptr<cutImageDelegate> delegate_;
    bool offered_ = false;
};
