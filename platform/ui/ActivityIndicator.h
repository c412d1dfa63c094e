#pragma once
#include <memory>

#include "ui/View.h"

namespace base {
class Timer;
}

namespace ui {

enum class ActivityIndicatorStyle {
    WhiteLarge,  // 37 x 37, white
    White,       // 20 x 20, white
    Gray,        // 20 x 20, grey
};

// The spinning wheel: twelve spokes whose brightness turns once a second. Stopped, it hides (unless
// told not to). It turns on a timer only while it animates and is in a window.
class ActivityIndicator : public View {
  public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ~ActivityIndicator() override;
    std::string className() const override { return "ActivityIndicator"; }

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    // The spoke drawn brightest (0..11); moves on twelve times a second while spinning.
    int phase() const { return phase_; }

    Size sizeThatFits(Size size) const override;
    void draw(gfx::Painter& painter, const Rect& rect) override;
    void didMoveToWindow() override;

  private:
    void updateTimer();
    ActivityIndicatorStyle style_;
    Color color_;
    std::shared_ptr<base::Timer> timer_;
    int phase_ = 0;
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
};

}  // namespace ui
