#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// What the bar reports. Both are optional; nothing on the bar sends the second.
class NavigationBarViewDelegate {
  public:
    virtual ~NavigationBarViewDelegate() = default;
    virtual void returnButtonClicked() {}
    virtual void subMenuViewButtonClicked() {}
};

// A stack's bar: a centred white title, the bar's own back button at the top left (the picture
// "返回按钮", hidden for good once a screen sets a left button), the screen's left button and its
// right buttons. Black.
class NavigationBarView : public ui::View {
  public:
    explicit NavigationBarView(const ui::Rect& frame);
    std::string className() const override { return "NavigationBarView"; }

    // The text, one line, sized to its measure and centred in the bar.
    void setTitle(const std::string& title);
    // Replaces the right buttons (the first one given is the rightmost; each keeps its size and gets
    // a white title). An empty list leaves none.
    void setRightBtn(const std::vector<std::shared_ptr<ui::Button>>& buttons);
    const std::vector<std::shared_ptr<ui::Button>>& getRightBtn() const { return btnArray_; }
    // Adds the button where its frame says, with a white title, and hides the bar's own back button.
    // A left button set before stays on the bar.
    void setLeftBtn(const std::shared_ptr<ui::Button>& button);
    // Takes the left button off the bar; it stays remembered.
    void removeLeftBtn();
    const std::shared_ptr<ui::Button>& leftBut() const { return leftBut_; }

    ui::Label& titleLabel() const { return *titleLabel_; }
    ui::Button& returnButton() const { return *returnButton_; }

    // Held weakly.
    void setDelegate(std::weak_ptr<NavigationBarViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<NavigationBarViewDelegate> delegate() const { return delegate_.lock(); }

  protected:
    void didMake() override;

  private:
    void returnButtonClicked();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> returnButton_;
    std::shared_ptr<ui::Button> leftBut_;
    std::vector<std::shared_ptr<ui::Button>> btnArray_;
    std::weak_ptr<NavigationBarViewDelegate> delegate_;
};
