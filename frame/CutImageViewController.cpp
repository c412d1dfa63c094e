/*
 * Connects an alert, an image picker and a crop view to turn a chosen photo into a trimmed image
 * for a delegate. getPicture shows the alert, whose answer goes through present to the picker; the
 * picked image reaches setCutImage, which sizes the crop view from shownBounds. OKButClicked reads
 * imageCropper_, shrinks the result through limited and reports it before popping. Calls that need
 * the stack are skipped when myNavigationController gives none.
 */
#include "frame/CutImageViewController.h"

#include <algorithm>
#include <cmath>

#include "frame/CustomNavigationController.h"
#include "kits/ImageCropView.h"
#include "ui/Button.h"
#include "ui/Make.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace {

// The cut as it is when it fits kMaxWidth x kMaxHeight pixels, else scaled down to fit (proportions
// kept).
gfx::Image limited(const gfx::Image& cut) {
    const int w = cut.pixelWidth(), h = cut.pixelHeight();
    if (cut.empty() || (w <= CutImageViewController::kMaxWidth && h <= CutImageViewController::kMaxHeight))
        return cut;
    // The smaller ratio wins, so both sides fit: a 4000 x 3000 cut gives min(0.256, 0.2) = 0.2 and
    // becomes 800 x 600. The limits are doubles, so these divisions keep their fractions.
    const double factor =
        std::min(CutImageViewController::kMaxWidth / w, CutImageViewController::kMaxHeight / h);
    // Rounding down keeps each side within its limit, and the floor of 1 stops a very thin cut
    // from losing a side: 5000 x 2 gives 0.2048, and a height of 0.41 would round to 0.
    const double pixelsWide = std::max(1.0, std::floor(w * factor));
    const double pixelsHigh = std::max(1.0, std::floor(h * factor));
    // resized is given a size in points, hence the division by the scale: 800 x 600 pixels at
    // scale 2 is asked for as 400 x 300.
    return cut.resized(ui::Size(pixelsWide / cut.scale(), pixelsHigh / cut.scale()), cut.scale());
}

}  // namespace

// Runs each time the screen becomes the top, because the stack restores the title but no buttons
// after a pop.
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

// The stack sends this before it tells the next top screen that it is seen, so emptying the bar
// here cannot wipe out buttons that screen sets.
void CutImageViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void CutImageViewController::getPicture() {
    view()->setBackgroundColor(gfx::Color::black());
    if (offered_) return;
    // Set as soon as the alert is built, so cancelling the alert or the picker does not make a
    // later call offer the sources again.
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
    // The stack presents the picker when it is itself a view controller; without one, this screen
    // presents it.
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

// Works in the view's own coordinates, starting from its bounds and cutting away what the window's
// edges and the bars cover. With an area from 0 to 504, a bar over -44 to 20 moves the top to 20
// and a tab bar over 455 to 504 moves the bottom to 455, leaving a height of 435. Outside a window
// the plain bounds are returned.
ui::Rect CutImageViewController::shownBounds() {
    const ui::ViewPtr& screen = view();
    ui::Rect area = screen->bounds();
    const ui::Window* window = screen->window();
    if (!window) return area;
    // The view reaches below the bottom of the screen (it is as tall as the stack's content, which
    // starts under the bar), and the bars of the stack and of the tabs are drawn over it.
    area = area.intersection(screen->convertRectFrom(window->bounds(), nullptr));
    double top = area.minY(), bottom = area.maxY();
    const auto drawnOver = [&](const ui::View* bar) {
        if (!bar || !bar->window()) return;
        // A bar also counts as hidden when one of its ancestors is, so the whole chain of
        // superviews is checked.
        for (const ui::View* v = bar; v; v = v->superview())
            if (v->isHidden()) return;
        const ui::Rect over = screen->convertRectFrom(bar->bounds(), bar);
        // A bar that was moved off the visible area, as setNavigaionBarHidden does, takes nothing
        // away.
        if (!over.intersects(ui::Rect(area.minX(), top, area.width(), bottom - top))) return;
        // The half in which the bar's centre lies decides which edge moves; top and bottom already
        // include the bars handled before.
        if (over.center().y < (top + bottom) / 2) {
            top = std::max(top, over.maxY());
        } else {
            bottom = std::min(bottom, over.minY());
        }
    };
    auto stack = std::dynamic_pointer_cast<CustomNavigationController>(myNavigationController());
    if (stack) {
        drawnOver(stack->navBarView().get());
        if (ui::TabBarController* tabs = stack->tabBarController(); tabs && !tabs->isTabBarHidden())
            drawnOver(&tabs->tabBar());
    }
    return ui::Rect(area.minX(), top, area.width(), std::max(0.0, bottom - top));
}

void CutImageViewController::setCutImage(const gfx::Image& image) {
    // A newly picked picture replaces the earlier crop view instead of lying over it.
    if (imageCropper_) imageCropper_->removeFromSuperview();
    // The crop view fits the part of the screen that shows, with a margin, so the whole picture and
    // every corner of the crop rectangle can be seen, reached and dragged.
    const ui::Rect shown = shownBounds();
    // The lower bound of 1 keeps the size positive when the bars leave less room than the two
    // margins.
    imageCropper_ = kits::ImageCropView::make(image, ui::Size(std::max(1.0, shown.width() - 2 * kMargin),
                                                              std::max(1.0, shown.height() - 2 * kMargin)));
    view()->addSubview(imageCropper_);
    imageCropper_->setCenter(shown.center());
    imageCropper_->setShadow(gfx::Color::black(), 0.8, ui::Point(1, 1), 3);
}

void CutImageViewController::OKButClicked() {
    // Keeps this screen alive through the delegate's call and the pop, whatever references those
    // let go.
    auto self = ui::shared(this);
    const gfx::Image cut = imageCropper_ ? limited(imageCropper_->croppedImage()) : gfx::Image();
    if (auto delegate = delegate_.lock()) delegate->getCutImage(cut);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}

void CutImageViewController::cancelButClicked() {
    auto self = ui::shared(this);
    if (auto stack = myNavigationController()) stack->dismissViewController();
}
