#include "frame/CutImageViewController.h"

#include <algorithm>
#include <cmath>

#include "kits/ImageCropView.h"
#include "ui/Button.h"
#include "ui/Make.h"

namespace {

// The cut as it is when it fits kMaxWidth x kMaxHeight pixels, else scaled down to fit (proportions
// kept).
gfx::Image limited(const gfx::Image& cut) {
    const int w = cut.pixelWidth(), h = cut.pixelHeight();
    if (cut.empty() || (w <= CutImageViewController::kMaxWidth && h <= CutImageViewController::kMaxHeight))
        return cut;
    const double factor =
        std::min(CutImageViewController::kMaxWidth / w, CutImageViewController::kMaxHeight / h);
    const double pixelsWide = std::max(1.0, std::floor(w * factor));
    const double pixelsHigh = std::max(1.0, std::floor(h * factor));
    return cut.resized(ui::Size(pixelsWide / cut.scale(), pixelsHigh / cut.scale()), cut.scale());
}

}  // namespace

void CutImageViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("修剪照片");
    auto ok = ui::makeImageButton(ui::Rect(0, 0, 40, 40), gfx::Image::named("OKBut.png"));
    ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &CutImageViewController::OKButClicked);
    auto cancel = ui::makeImageButton(ui::Rect(0, 0, 40, 40), gfx::Image::named("cancelBtn.png"));
    cancel->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &CutImageViewController::cancelButClicked);
    stack->setRightBtn({ok, cancel});
}

void CutImageViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void CutImageViewController::getPicture() {
    view()->setBackgroundColor(gfx::Color::black());
    if (offered_) return;
    offered_ = true;
    auto alert = ui::make<CustomAlertView>();
    alert->setDirection(1, "修改简历头像", std::nullopt, {"拍照", "从手机相册获取"});
    alert->setDelegate(ui::weak(this));
    view()->addSubview(alert);
}

void CutImageViewController::customAlertViewbuttonClicked(int index) {
    if (index == 0) {
        takePhoto();
    } else {
        localPhoto();
    }
}

void CutImageViewController::takePhoto() {
    if (!kits::ImagePickerController::isSourceTypeAvailable(kits::ImagePickerSource::Camera)) return;
    present(kits::ImagePickerSource::Camera);
}

void CutImageViewController::localPhoto() {
    present(kits::ImagePickerSource::PhotoLibrary);
}

void CutImageViewController::present(kits::ImagePickerSource source) {
    auto picker = ui::make<kits::ImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(ui::weak(this));
    auto stack = std::dynamic_pointer_cast<ui::ViewController>(myNavigationController());
    ui::ViewController& presenter = stack ? *stack : static_cast<ui::ViewController&>(*this);
    presenter.presentViewController(picker, true);
}

void CutImageViewController::imagePickerDidFinishPicking(kits::ImagePickerController& picker,
                                                         const kits::PickedMedia& media) {
    // Only pictures are taken; anything else leaves the picker open.
    if (media.mediaType != kits::kMediaTypeImage) return;
    picker.dismissViewController(true);
    setCutImage(media.originalImage);
}

void CutImageViewController::imagePickerDidCancel(kits::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void CutImageViewController::setCutImage(const gfx::Image& image) {
    if (imageCropper_) imageCropper_->removeFromSuperview();
    // The crop view fits the screen with a margin, so every corner of the crop rectangle can be
    // reached and dragged.
    const ui::Rect bounds = view()->bounds();
    imageCropper_ = kits::ImageCropView::make(image, ui::Size(std::max(1.0, bounds.width() - 2 * kMargin),
                                                              std::max(1.0, bounds.height() - 2 * kMargin)));
    view()->addSubview(imageCropper_);
    imageCropper_->setCenter(ui::Point(bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2));
    imageCropper_->setShadow(gfx::Color::black(), 0.8, ui::Point(1, 1), 3);
}

void CutImageViewController::OKButClicked() {
    auto self = ui::shared(this);
    const gfx::Image cut = imageCropper_ ? limited(imageCropper_->croppedImage()) : gfx::Image();
    if (auto delegate = delegate_.lock()) delegate->getCutImage(cut);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}

void CutImageViewController::cancelButClicked() {
    auto self = ui::shared(this);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
