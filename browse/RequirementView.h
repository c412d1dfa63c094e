#pragma once
#include <memory>
#include <vector>

#include "records/T_category.h"
#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class ScrollView;
}  // namespace ui

// Hears which option of a filter menu was chosen.
class RequirementDelegate {
  public:
    virtual ~RequirementDelegate() = default;
    // `index`: the option's place in the list the menu was given.
    virtual void requirementThis(int index) = 0;
};

// The open filter menu: a dimmed area under the filter bar with a list of options at its top (35-pt
// rows, at most 300 pt shown, the rest scrolls). A tapped option is told to the delegate, then the
// menu takes itself away. With no options it is only the dimmed area. The delegate is held weakly:
// the screen holds the menu through its view.
class RequirementView : public ui::View {
  public:
    explicit RequirementView(const ui::Rect& frame);
    std::string className() const override { return "RequirementView"; }

    void setDelegate(std::weak_ptr<RequirementDelegate> delegate) { delegate_ = std::move(delegate); }
    // Builds the option rows, one per record, showing its c_name.
    void setWithArray(const std::vector<T_category>& options);
    // The action of a tapped row (tagged with its index + 1).
    void selectThis(ui::GestureRecognizer& tap);

    // The list of options (null before setWithArray).
    ui::ScrollView* list() const { return list_.get(); }

  private:
    std::weak_ptr<RequirementDelegate> delegate_;
    std::shared_ptr<ui::ScrollView> list_;
};
