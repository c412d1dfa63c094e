/*
 * Draws a turning wheel of spokes and runs the timer that turns it. Starting, stopping and moving
 * between windows all lead to updateTimer(), which makes or drops the timer to match. Each firing
 * advances phase_ and asks for a redraw, and draw() works out the brightness of every spoke from
 * that phase.
 */
#include "ui/ActivityIndicator.h"

#include <cmath>

#include "base/Timer.h"
#include "gfx/Painter.h"

namespace ui {

namespace {

constexpr int kSpokes = 12;
constexpr double kStepSeconds = 1.0 / kSpokes;  // one turn a second

Color styleColor(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::Gray ? Color::gray(0.5) : Color::white();
}

double styleSide(ActivityIndicatorStyle style) {
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}  // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(Rect(0, 0, styleSide(style), styleSide(style))), style_(style), color_(styleColor(style)) {
    setUserInteractionEnabled(false);
    setHidden(true);  // stopped, and hiding while stopped
}

ActivityIndicator::~ActivityIndicator() {
    if (timer_) timer_->invalidate();
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    // Replaces a colour given earlier to setColor().
    color_ = styleColor(style);
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicator::startAnimating() {
    if (animating_) return;
    // Set before updateTimer(), which reads it.
    animating_ = true;
    setHidden(false);
    updateTimer();
    setNeedsDisplay();
}

void ActivityIndicator::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    updateTimer();
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While the wheel turns only the setting is stored; stopAnimating() applies it later.
    if (!animating_) setHidden(hides);
}

void ActivityIndicator::didMoveToWindow() {
    updateTimer();
}

void ActivityIndicator::updateTimer() {
    const bool spin = animating_ && window() != nullptr;
    if (spin && !timer_) {
        // Invalidated in the destructor, so `this` outlives every firing.
        timer_ = base::Timer::scheduled(kStepSeconds, true, [this] {
            phase_ = (phase_ + 1) % kSpokes;
            if (!isHidden()) setNeedsDisplay();
        });
        timer_->setKeepsFiringWhileTracking(true);
    } else if (!spin && timer_) {
        // phase_ is kept, so the wheel goes on from the same spoke when it starts again.
        timer_->invalidate();
        timer_.reset();
    }
}

Size ActivityIndicator::sizeThatFits(Size) const {
    const double side = styleSide(style_);
    return {side, side};
}

void ActivityIndicator::draw(gfx::Painter& painter, const Rect&) {
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    // Written this way round so that a NaN radius returns too.
    if (!(radius > 0)) return;
    const Point c = b.center();
    const double inner = radius * 0.5, outer = radius * 0.95;
    const double width = std::max(radius * 0.18, 1.5);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the phase is brightest; those behind it fade.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        const double alpha = animating_ ? 1.0 - 0.75 * behind / (kSpokes - 1) : 0.4;
        // Spoke 0 points straight up and the others follow clockwise, 30 degrees apart.
        const double angle = -M_PI / 2 + 2 * M_PI * i / kSpokes;
        const Point from(c.x + inner * std::cos(angle), c.y + inner * std::sin(angle));
        const Point to(c.x + outer * std::cos(angle), c.y + outer * std::sin(angle));
        painter.strokeLine(from, to, width, color_.withAlpha(color_.a() * alpha));
    }
}

}  // namespace ui
