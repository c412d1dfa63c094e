#pragma once
#include <memory>
#include <string>
#include <vector>

#include "frame/SuperViewController.h"

namespace ui {
class GestureRecognizer;
class ImageView;
class ScrollView;
}  // namespace ui

// What the single-choice picker tells its host when the user confirms. Both are optional: the
// defaults do nothing.
class EduDelegate {
  public:
    virtual ~EduDelegate() = default;
    // The ticked option's text.
    virtual void selectString(const std::string&) {}
    // The ticked option's index, from 0.
    virtual void selectIndex(int) {}
};

// A pushed screen that shows a short list of texts, lets the user tick one and reports it by text
// and by index on "确定". Rows are 40 high and tagged 350 + their index; the first option counts as
// ticked until a row is tapped. The back button leaves without a report.
class EduViewController : public SuperViewController {
  public:
    static constexpr int kRowTagBase = 350;
    static constexpr double kRowHeight = 40;

    // Keeps the options and builds the list. Called once, before the push.
    void setViewWithNSArray(const std::vector<std::string>& options);
    void setDelegate(std::weak_ptr<EduDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<EduDelegate> delegate() const { return delegate_.lock(); }
    // The title on the stack's bar (only once the screen is on a stack); the screen's own title is
    // left as it is.
    void setBarTitle(const std::string& title);

    void viewCanBeSee() override;
    void viewCannotBeSee() override;

  private:
    // "确定": pops the screen, then reports the ticked option (nothing when there are no options).
    void save();

    // Ticks the row the recogniser sits on.
    void selectedThis(ui::GestureRecognizer& tap);

    std::vector<std::string> arr_;
    int selectedIndex_ = 0;
    std::shared_ptr<ui::ImageView> selected_;
    std::shared_ptr<ui::ScrollView> scroll_;
    std::weak_ptr<EduDelegate> delegate_;
};
