/*
 * Turns a value into a thumb position and a dragged finger back into a value. thumbRect and
 * valueAt use the same travel, the slider's width less the thumb's, so each undoes the other. A
 * drag starts in beginTracking, and its later touches go through moveTo into setValue, which pins
 * the value. Drawing and hit testing both read thumbRect, so a gliding thumb is grabbed where it
 * shows.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "gfx/Painter.h"

namespace ui {

namespace {

constexpr double kThumbDiameter = 28;
constexpr double kTrackHeight = 2;
constexpr double kThumbSlop = 10;  // points around the thumb where a touch still grabs it
constexpr double kHeight = 31;

}  // namespace

Slider::Slider() : Slider(Rect(0, 0, 118, kHeight)) {}

Slider::Slider(const Rect& frame) : Control(frame) {}

void Slider::setValue(double value) {
    value = std::clamp(value, minimum_, maximum_);
    if (value == value_) return;
    // Must run before the assignment, while animatedValue() still returns the old value.
    willChangeAnimatedValue();
    value_ = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
    minimum_ = minimum;
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
    // setValue returns early when the value needs no pinning, yet the thumb still moves: 0.5 sits
    // halfway in 0 to 1 but a quarter along in 0 to 2.
    setNeedsDisplay();
}

void Slider::setMaximumValue(double maximum) {
    maximum_ = std::max(maximum, minimum_);
    setValue(value_);
    setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(const Color& color) {
    minimumTrackColor_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(const Color& color) {
    maximumTrackColor_ = color;
    setNeedsDisplay();
}

void Slider::setThumbTintColor(const Color& color) {
    thumbColor_ = color;
    setNeedsDisplay();
}

void Slider::setThumbImage(const gfx::Image& image) {
    thumbImage_ = image;
    setNeedsDisplay();
}

Size Slider::thumbSize() const {
    if (!thumbImage_.empty()) return thumbImage_.size();
    return {kThumbDiameter, kThumbDiameter};
}

Rect Slider::thumbRect() const {
    const Size t = thumbSize();
    const Size s = size();
    const double span = maximum_ - minimum_;
    const double shown = std::clamp(presentedAnimatedValue(), minimum_, maximum_);
    // An empty range puts the thumb at the left end instead of dividing by zero. For a width of
    // 118 and a thumb of 28 the travel is 90, so a share of 0.25 gives x = 22.5.
    const double share = span > 0 ? (shown - minimum_) / span : 0;
    const double travel = std::max(0.0, s.width - t.width);
    return Rect(travel * share, (s.height - t.height) / 2, t.width, t.height);
}

double Slider::valueAt(double thumbCenterX) const {
    const Size t = thumbSize();
    const double travel = std::max(0.0, size().width - t.width);
    if (travel <= 0) return minimum_;
    // Inverse of thumbRect: a centre at 36.5 gives (36.5 - 14) / 90 = 0.25. A finger beyond either
    // end is held at that end.
    const double share = std::clamp((thumbCenterX - t.width / 2) / travel, 0.0, 1.0);
    return minimum_ + share * (maximum_ - minimum_);
}

Size Slider::sizeThatFits(Size) const {
    return {this->size().width, kHeight};
}

void Slider::draw(gfx::Painter& painter, const Rect&) {
    const Size s = size();
    const Rect thumb = thumbRect();
    const double trackY = (s.height - kTrackHeight) / 2;
    const double split = thumb.midX();
    const double inset = thumb.width() / 2;
    if (split > inset)
        painter.fillRoundedRect(Rect(inset, trackY, split - inset, kTrackHeight), 1, minimumTrackColor_);
    if (s.width - inset > split) {
        painter.fillRoundedRect(Rect(split, trackY, s.width - inset - split, kTrackHeight), 1,
                                maximumTrackColor_);
    }
    if (!thumbImage_.empty()) {
        painter.drawImage(thumbImage_, thumb, gfx::ContentMode::ScaleToFill);
        return;
    }
    painter.drawShadow(thumb, thumb.width() / 2, Color::gray(0, 0.3), Point(0, 2), 3);
    painter.fillEllipse(thumb, isEnabled() ? thumbColor_ : Color::gray(0.9));
    painter.strokeEllipse(thumb.inset(0.25, 0.25), 0.5, Color::gray(0, 0.15));
}

bool Slider::beginTracking(const Touch& touch) {
    const Point p = touch.locationIn(this);
    const Rect thumb = thumbRect();
    if (!thumb.inset(-kThumbSlop, -kThumbSlop).contains(p)) return false;
    // Keeping this distance stops the thumb from jumping to centre itself under the finger when
    // the drag starts.
    grab_ = p.x - thumb.midX();
    valueAtBegin_ = value_;
    return true;
}

void Slider::moveTo(const Touch& touch) {
    const double before = value_;
    setValue(valueAt(touch.locationIn(this).x - grab_));
    // Compared after pinning, so a finger moving on beyond an end sends nothing.
    if (continuous_ && value_ != before) sendActions(ControlEvent::ValueChanged);
}

bool Slider::continueTracking(const Touch& touch) {
    moveTo(touch);
    return true;
}

void Slider::endTracking(const Touch& touch) {
    moveTo(touch);
    // A drag that ends at its starting value reports nothing.
    if (!continuous_ && value_ != valueAtBegin_) sendActions(ControlEvent::ValueChanged);
}

}  // namespace ui
