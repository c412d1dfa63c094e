/*
 * Solves one linear rule at a time: a value is read off a reference rectangle, scaled, shifted and
 * written into the item's frame. apply() does the work; make() fills in the fields and runs it
 * once, and setConstant() runs it again. Nothing here watches the views, so a later move of the
 * other view reaches the item only when the rule is next applied. Order matters between rules on
 * one item: a Width applied after a Right keeps the left edge and so shifts the right one.
 */
#include "ui/LayoutConstraint.h"

namespace ui {

namespace {

double valueOf(const Rect& r, LayoutAttribute attribute) {
    switch (attribute) {
        case LayoutAttribute::Left:
            return r.minX();
        case LayoutAttribute::Right:
            return r.maxX();
        case LayoutAttribute::Top:
            return r.minY();
        case LayoutAttribute::Bottom:
            return r.maxY();
        case LayoutAttribute::Width:
            return r.width();
        case LayoutAttribute::Height:
            return r.height();
        case LayoutAttribute::CenterX:
            return r.midX();
        case LayoutAttribute::CenterY:
            return r.midY();
    }
    return 0;
}

Rect withValue(Rect r, LayoutAttribute attribute, double v) {
    switch (attribute) {
        case LayoutAttribute::Left:
            r.origin.x = v;
            break;
        // Position cases move the rectangle by its current size: with width 40 and v 100, x
        // becomes 60.
        case LayoutAttribute::Right:
            r.origin.x = v - r.width();
            break;
        case LayoutAttribute::Top:
            r.origin.y = v;
            break;
        case LayoutAttribute::Bottom:
            r.origin.y = v - r.height();
            break;
        case LayoutAttribute::Width:
            r.size.width = std::max(0.0, v);
            break;
        case LayoutAttribute::Height:
            r.size.height = std::max(0.0, v);
            break;
        case LayoutAttribute::CenterX:
            r.origin.x = v - r.width() / 2;
            break;
        case LayoutAttribute::CenterY:
            r.origin.y = v - r.height() / 2;
            break;
    }
    return r;
}

}  // namespace

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(View& item, LayoutAttribute attribute, View* other,
                                                         LayoutAttribute otherAttribute, double multiplier,
                                                         double constant) {
    std::shared_ptr<LayoutConstraint> c(new LayoutConstraint());
    c->item_ = item.weak_from_this();
    c->attribute_ = attribute;
    if (other) {
        c->other_ = other->weak_from_this();
        // Tells a rule made without another view from one whose view has since gone; the weak
        // pointer is empty in both cases.
        c->hasOther_ = true;
    }
    c->otherAttribute_ = otherAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    c->apply();
    return c;
}

std::shared_ptr<LayoutConstraint> LayoutConstraint::fixed(View& item, LayoutAttribute attribute,
                                                          double constant) {
    return make(item, attribute, nullptr, attribute, 1, constant);
}

void LayoutConstraint::setConstant(double constant) {
    constant_ = constant;
    apply();
}

void LayoutConstraint::apply() {
    const auto item = item_.lock();
    if (!item) return;
    double value = constant_;
    if (hasOther_) {
        const auto other = other_.lock();
        if (!other) return;
        // The item's frame is in its superview's coordinates, so a superview is measured by its
        // bounds, not by its place in its own parent.
        const Rect reference = item->superview() == other.get() ? other->bounds() : other->frame();
        value += valueOf(reference, otherAttribute_) * multiplier_;
    }
    item->setFrame(withValue(item->frame(), attribute_, value));
}

void applyConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c) c->apply();
    }
}

}  // namespace ui
