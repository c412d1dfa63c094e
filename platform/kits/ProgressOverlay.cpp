/*
 * Builds the box, spinner and label once in didMake, fits them to the current text in
 * layoutSubviews, and adds or removes the whole overlay in show and hide. Those two share shown_
 * and showing_: a show takes a new number, and the work at the end of a hide is done only if that
 * number is still current. The covered view is held weakly, so show does nothing once it is gone.
 */
#include "kits/ProgressOverlay.h"

#include <algorithm>

#include "ui/ActivityIndicator.h"
#include "ui/Label.h"

namespace kits {

namespace {

constexpr double kFadeSeconds = 0.3;
constexpr double kBoxMinWidth = 120;
constexpr double kBoxHeight = 100;
constexpr double kPadding = 16;

}  // namespace

// The text is set after construction because setText writes to label_, which does not exist until
// didMake has run.
std::shared_ptr<ProgressOverlay> ProgressOverlay::make(ui::View& view, std::string text) {
    auto overlay = ui::make<ProgressOverlay>(view.weak_from_this());
    overlay->setText(std::move(text));
    return overlay;
}

ProgressOverlay::ProgressOverlay(std::weak_ptr<ui::View> target) : target_(std::move(target)) {
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
}

void ProgressOverlay::didMake() {
    box_ = ui::make<ui::View>();
    box_->setBackgroundColor(gfx::Color::gray(0, 0.8));
    box_->setCornerRadius(8);
    box_->setUserInteractionEnabled(false);
    addSubview(box_);
    spinner_ = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::WhiteLarge);
    spinner_->sizeToFit();
    box_->addSubview(spinner_);
    label_ = ui::make<ui::Label>();
    label_->setFont(gfx::Font::system(14));
    label_->setTextColor(gfx::Color::white());
    label_->setTextAlignment(gfx::TextAlign::Center);
    box_->addSubview(label_);
}

const std::string& ProgressOverlay::text() const {
    return label_->text();
}

void ProgressOverlay::setText(std::string text) {
    label_->setText(std::move(text));
    setNeedsLayout();
}

void ProgressOverlay::layoutSubviews() {
    // An empty text counts as zero size, giving a box 120 wide and 80 high with the spinner
    // centred. A text 100 wide gives 100 + 2 * 16 = 132, while one 60 wide would give 92 and so
    // gets the minimum of 120.
    const ui::Size textSize = label_->text().empty() ? ui::Size() : label_->sizeThatFits({});
    const double width = std::max(kBoxMinWidth, textSize.width + 2 * kPadding);
    const double height = label_->text().empty() ? kBoxHeight - 20 : kBoxHeight;
    const ui::Rect b = bounds();
    box_->setFrame(ui::Rect(b.midX() - width / 2, b.midY() - height / 2, width, height));
    const ui::Size spin = spinner_->size();
    const double spinTop = label_->text().empty() ? (height - spin.height) / 2 : kPadding;
    spinner_->setFrame(ui::Rect((width - spin.width) / 2, spinTop, spin.width, spin.height));
    label_->setFrame(
        ui::Rect(kPadding / 2, height - kPadding - textSize.height, width - kPadding, textSize.height));
}

void ProgressOverlay::show(bool animated) {
    auto target = target_.lock();
    if (!target) return;
    ++showing_;
    shown_ = true;
    setFrame(target->bounds());
    target->addSubview(shared_from_this());  // on top, also when it already was a subview
    spinner_->startAnimating();
    setNeedsLayout();
    if (animated) {
        // The jump to transparent is kept out of any animation, so the fade always starts from 0,
        // even when a fade-out was still under way.
        ui::View::performWithoutAnimation([this] { setAlpha(0); });
        ui::View::animate(kFadeSeconds, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressOverlay::hide(bool animated) {
    if (!shown_) return;
    shown_ = false;
    const uint64_t showing = showing_;
    auto self = std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    // The captured self keeps the overlay alive until the fade has ended. If show runs during the
    // fade, showing_ goes from 1 to 2, say, while this copy still holds 1, so the overlay stays
    // up.
    const auto done = [self, showing] {
        if (self->showing_ != showing || self->shown_) return;
        self->spinner_->stopAnimating();
        self->removeFromSuperview();
    };
    if (animated) {
        ui::View::animate(
            kFadeSeconds, [this] { setAlpha(0); }, done);
    } else {
        setAlpha(0);
        done();
    }
}

}  // namespace kits
