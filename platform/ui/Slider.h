#pragma once
#include "gfx/Image.h"
#include "ui/Control.h"

namespace ui {

// A horizontal track with a round thumb that the finger drags: the value runs from the minimum
// (thumb at the left end) to the maximum (right end), 0 to 1 by default. The track is drawn in the
// minimum colour left of the thumb and the maximum colour right of it. A touch must begin on the thumb
// (a little slop around it counts); dragging it sends value-changed on every change (or once when the
// finger lifts, when not continuous). Inside a scroll view the slider keeps its drags. A value set
// inside View::animate glides there: the thumb is drawn moving from where it showed to the new value
// over the animation's duration; set outside, it jumps.
class Slider : public Control {
  public:
    Slider();
    explicit Slider(const Rect& frame);
    std::string className() const override { return "Slider"; }

    // The value set (while the thumb glides to it, too).
    double value() const { return value_; }
    // Pinned into [minimum, maximum]; sends no action.
    void setValue(double value);
    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    // The value is pinned into the new range; a maximum below the minimum is raised to it.
    void setMinimumValue(double minimum);
    void setMaximumValue(double maximum);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) { continuous_ = continuous; }

    const Color& minimumTrackTintColor() const { return minimumTrackColor_; }
    void setMinimumTrackTintColor(const Color& color);
    const Color& maximumTrackTintColor() const { return maximumTrackColor_; }
    void setMaximumTrackTintColor(const Color& color);
    const Color& thumbTintColor() const { return thumbColor_; }
    void setThumbTintColor(const Color& color);
    // A picture for the thumb instead of the drawn circle (its size is the thumb's size).
    void setThumbImage(const gfx::Image& image);
    const gfx::Image& thumbImage() const { return thumbImage_; }

    // Where the thumb is drawn now (on its way while it glides), in the slider's coordinates.
    Rect thumbRect() const;

    // The current width, 31 points high.
    Size sizeThatFits(Size size) const override;
    void draw(gfx::Painter& painter, const Rect& rect) override;

  protected:
    double animatedValue() const override { return value_; }
    bool beginTracking(const Touch& touch) override;
    bool continueTracking(const Touch& touch) override;
    void endTracking(const Touch& touch) override;

  private:
    Size thumbSize() const;
    double valueAt(double thumbCenterX) const;
    void moveTo(const Touch& touch);

    double value_ = 0;
    double minimum_ = 0;
    double maximum_ = 1;
    bool continuous_ = true;
    double grab_ = 0;          // finger x minus thumb centre x when the drag began
    double valueAtBegin_ = 0;  // for a slider that reports when the finger lifts
    Color minimumTrackColor_ = Color::rgb(0, 122, 255);
    Color maximumTrackColor_ = Color::rgb(183, 183, 183);
    Color thumbColor_ = Color::white();
    gfx::Image thumbImage_;
};

}  // namespace ui
