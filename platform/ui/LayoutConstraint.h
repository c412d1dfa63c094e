#pragma once
#include <memory>
#include <vector>

#include "ui/View.h"

namespace ui {

enum class LayoutAttribute { Left, Right, Top, Bottom, Width, Height, CenterX, CenterY };

// One rule of a code-built layout: item.attribute = other.attribute × multiplier + constant (with no
// other view: the constant alone). The other view is the item's superview (its bounds count, from
// 0) or a sibling (its frame counts). apply() moves or resizes the item so the rule holds: an edge
// or centre moves the item and keeps its size; a width or height resizes it and keeps its left or
// top. The constant can be changed later (a row that grows, a note that opens), which applies the
// rule again. Views are held weakly; a rule whose view is gone does nothing. Main thread.
//
//   auto gap = ui::LayoutConstraint::make(*note, LayoutAttribute::Top, title.get(),
//                                         LayoutAttribute::Bottom, 1, 8);
//   gap->setConstant(20);  // note now starts 20 points below the title
class LayoutConstraint {
  public:
    static std::shared_ptr<LayoutConstraint> make(View& item, LayoutAttribute attribute, View* other,
                                                  LayoutAttribute otherAttribute, double multiplier = 1,
                                                  double constant = 0);
    // item.attribute = constant.
    static std::shared_ptr<LayoutConstraint> fixed(View& item, LayoutAttribute attribute, double constant);

    double constant() const { return constant_; }
    // Changes the constant and applies the rule.
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    // Makes the rule hold now.
    void apply();

  private:
    LayoutConstraint() = default;
    std::weak_ptr<View> item_, other_;
    LayoutAttribute attribute_ = LayoutAttribute::Left;
    LayoutAttribute otherAttribute_ = LayoutAttribute::Left;
    double multiplier_ = 1;
    double constant_ = 0;
    bool hasOther_ = false;
};

// Applies the rules in order (later rules see what earlier ones did).
void applyConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

}  // namespace ui
