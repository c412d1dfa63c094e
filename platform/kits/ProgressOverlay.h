#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Label;
class ActivityIndicator;
}  // namespace ui

namespace kits {

// A busy overlay with a text: it covers a view (filling its bounds, on top of its subviews) with a
// dark rounded box holding a spinner and the text, and takes every touch meant for what lies under
// it. Made once and shown again as often as needed; hiding takes it off the view.
class ProgressOverlay : public ui::View {
  public:
    // An overlay for `view`, not yet shown.
    static std::shared_ptr<ProgressOverlay> make(ui::View& view, std::string text = {});
    explicit ProgressOverlay(std::weak_ptr<ui::View> target);
    std::string className() const override { return "ProgressOverlay"; }

    const std::string& text() const;
    void setText(std::string text);
    // Puts the overlay on top of its view (again), fading in when animated, and starts the spinner.
    void show(bool animated);
    // Fades out when animated, then leaves the view. Hiding an overlay that does not show does
    // nothing.
    void hide(bool animated);
    bool isShown() const { return shown_; }
    // The view it covers.
    std::shared_ptr<ui::View> target() const { return target_.lock(); }

    ui::Label& label() { return *label_; }
    ui::ActivityIndicator& spinner() { return *spinner_; }

    void layoutSubviews() override;
    // Touches end here: nothing under the overlay gets them.
    void touchesBegan(const ui::Touch&) override {}
    void touchesMoved(const ui::Touch&) override {}
    void touchesEnded(const ui::Touch&) override {}
    void touchesCancelled(const ui::Touch&) override {}

  protected:
    void didMake() override;

  private:
    std::weak_ptr<ui::View> target_;
    std::shared_ptr<ui::View> box_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ActivityIndicator> spinner_;
    bool shown_ = false;
    uint64_t showing_ = 0;  // counts showings, so a fade-out that ends after a new show leaves it be
};

}  // namespace kits
