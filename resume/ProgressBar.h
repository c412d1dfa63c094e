#pragma once
#include <memory>
#include <vector>

#include "base/OwnedTimer.h"
#include "ui/View.h"

namespace ui {
class ImageView;
}

// The strip under the camera picture: a dark track with a mark 80 points from its left end, one cyan
// segment per take (oldest first, 1 point apart) and a marker at the head of the last segment, which
// blinks while no take runs. Main thread.
class ProgressBar : public ui::View {
  public:
    // A bar as wide as the application frame and 22 high.
    static std::shared_ptr<ProgressBar> getInstance();
    using ui::View::View;

    std::string className() const override { return "ProgressBar"; }

    // A new segment, 1 wide, after the last one (which gives up one point for the gap).
    void addProgressView();
    // The last segment's width (nothing without a segment), then the marker follows.
    void setLastProgressToWidth(double width);
    // The marker at the head of the last segment, never beyond the bar's end (at x 0 without one).
    void refreshIndicatorPosition();
    // The marker fades out and back in every second until stopped.
    void startShining();
    void stopShining();

    const std::vector<std::shared_ptr<ui::View>>& progressViewArray() const { return progressViewArray_; }
    const std::shared_ptr<ui::View>& barView() const { return barView_; }
    const std::shared_ptr<ui::ImageView>& progressIndicator() const { return progressIndicator_; }
    bool isShining() const { return shiningTimer_.isActive(); }

  protected:
    void didMake() override;

  private:
    std::shared_ptr<ui::View> getProgressView();
    void onTimer();

    std::vector<std::shared_ptr<ui::View>> progressViewArray_;
    std::shared_ptr<ui::View> barView_;
    std::shared_ptr<ui::ImageView> progressIndicator_;
    base::OwnedTimer shiningTimer_;
};
