#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Control;
}

// Hears which button of a CustomAlertView was tapped (index from 0, in the order of the titles).
class CustomAlertViewDelegate {
  public:
    virtual ~CustomAlertViewDelegate() = default;
    virtual void customAlertViewbuttonClicked(int index) = 0;
};

// An alert drawn inside the current screen: a dimmed layer over the whole content area that takes
// every touch falling on it, with a white box holding a title, an optional message and a row
// (direction 0) or a column (direction 1) of buttons. A tap on a button tells the delegate its index,
// then the alert tears itself down. Made with ui::make, then setDirection and setDelegate (in either
// order), then added to the screen's view. Main thread only.
class CustomAlertView : public ui::View {
  public:
    CustomAlertView();
    std::string className() const override { return "CustomAlertView"; }

    void setDirection(int direction, const std::string& title, const std::optional<std::string>& message,
                      const std::vector<std::string>& titles);
    // Held weakly: the screen that shows the alert.
    void setDelegate(std::weak_ptr<CustomAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<CustomAlertViewDelegate> delegate() const { return delegate_.lock(); }

    // The action of every button: tag 100 + index.
    void buttonClicked(ui::Control& button);
    void drawXButton(const std::vector<std::string>& titles);
    void drawYButton(const std::vector<std::string>& titles);

    float th() const { return th_; }
    float mh() const { return mh_; }
    float bh() const { return bh_; }
    float height() const { return height_; }
    float width() const { return width_; }
    // The white box (the first subview), nullptr before setDirection.
    ui::View* box() const { return box_.get(); }

  private:
    float th_ = 0;
    float mh_ = 0;
    float bh_ = 0;
    float height_ = 0;
    float width_ = 0;
    std::weak_ptr<CustomAlertViewDelegate> delegate_;
    std::shared_ptr<ui::View> box_;
};
