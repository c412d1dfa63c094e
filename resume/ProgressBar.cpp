/*
 * Draws progress as segments laid end to end on a track, with a marker at the end of the last one.
 * `progressViewArray_` holds the segments in the order added, and resizing touches just the last.
 * A caller adds a segment, then widens it; the marker moves on the width change, not on the add.
 * Blinking is separate and changes only the marker's alpha.
 */
#include "resume/ProgressBar.h"

#include <algorithm>

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Make.h"
#include "ui/Screen.h"

namespace {
constexpr double kBarHeight = 22;
constexpr double kTrackHeight = 18;
}  // namespace

std::shared_ptr<ProgressBar> ProgressBar::getInstance() {
    const double width = ui::Screen::main().applicationFrame().width();
    return ui::make<ProgressBar>(ui::Rect(0, 0, width, kBarHeight));
}

void ProgressBar::didMake() {
    setBackgroundColor(gfx::Color::rgb(11, 11, 11));
    barView_ = ui::makeBox(ui::Rect(0, 2, bounds().width(), kTrackHeight),
                           {.background = gfx::Color::rgb(38, 38, 38)});
    addSubview(barView_);
    barView_->addSubview(ui::makeBox(ui::Rect(80, 0, 1, kTrackHeight), {.background = gfx::Color::black()}));
    progressIndicator_ =
        ui::makeImageView(ui::Rect(0, 0, 16, kBarHeight), gfx::Image::named("record_progressbar_front.png"));
    progressIndicator_->setBackgroundColor(gfx::Color::clear());
    progressIndicator_->setCenter(ui::Point(0, bounds().height() / 2));
    addSubview(progressIndicator_);
}

std::shared_ptr<ui::View> ProgressBar::getProgressView() {
    return ui::makeBox(ui::Rect(0, 0, 1, kTrackHeight), {.background = gfx::Color::rgb(68, 214, 254)});
}

void ProgressBar::addProgressView() {
    double x = 0;
    if (!progressViewArray_.empty()) {
        ui::View& last = *progressViewArray_.back();
        ui::Rect frame = last.frame();
        // Taken before the last segment shrinks, so the point it loses becomes the gap: one at 0
        // and 50 wide now ends at 49, and the new one starts at 50.
        x = frame.x() + frame.width();
        frame.size.width -= 1;
        last.setFrame(frame);
    }
    auto segment = getProgressView();
    ui::Rect frame = segment->frame();
    frame.origin.x = x;
    segment->setFrame(frame);
    barView_->addSubview(segment);
    progressViewArray_.push_back(segment);
}

void ProgressBar::setLastProgressToWidth(double width) {
    if (progressViewArray_.empty()) return;
    ui::View& last = *progressViewArray_.back();
    ui::Rect frame = last.frame();
    frame.size.width = width;
    last.setFrame(frame);
    refreshIndicatorPosition();
}

void ProgressBar::refreshIndicatorPosition() {
    double x = 0;
    if (!progressViewArray_.empty()) {
        const ui::Rect last = progressViewArray_.back()->frame();
        // The centre may go 2 points past the spot where the marker ends flush with the bar: 320
        // wide with a 16-wide marker gives 320 - 8 + 2 = 314.
        x = std::min(last.x() + last.width(), bounds().width() - progressIndicator_->frame().width() / 2 + 2);
    }
    progressIndicator_->setCenter(ui::Point(x, bounds().height() / 2));
}

void ProgressBar::startShining() {
    shiningTimer_.every(1, [this] { onTimer(); });
}

void ProgressBar::stopShining() {
    shiningTimer_.stop();
    // A stop in mid-blink could leave the marker faded, so full alpha is restored.
    progressIndicator_->setAlpha(1);
}

void ProgressBar::onTimer() {
    // Fading out and back takes 0.5 s each, which fills the timer's 1 s period. The closures hold
    // the marker weakly, so a running animation doesn't keep it alive.
    std::weak_ptr<ui::ImageView> marker = progressIndicator_;
    ui::View::animate(
        0.5,
        [marker] {
            if (auto m = marker.lock()) m->setAlpha(0);
        },
        [marker] {
            ui::View::animate(0.5, [marker] {
                if (auto m = marker.lock()) m->setAlpha(1);
            });
        });
}
