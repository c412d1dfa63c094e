#include "frame/LeaveOnTop.h"

#include <utility>

#include "base/Queue.h"
#include "frame/CustomNavigationController.h"
#include "ui/Make.h"

namespace frame {

void LeaveOnTop::request(SuperViewController& form, Way way) {
    if (requested()) return;
    way_ = std::move(way);
    pending_ = true;
    if (isTop(form)) leave(form);
}

bool LeaveOnTop::shown(SuperViewController& form) {
    if (!pending_) return false;
    // The leaver is a member of the form: alive while the form is.
    base::mainQueue().async([weak = ui::weak(&form), this] {
        if (auto self = weak.lock(); self && isTop(*self)) leave(*self);
    });
    return true;
}

bool LeaveOnTop::isTop(const SuperViewController& form) {
    auto* stack = dynamic_cast<CustomNavigationController*>(form.myNavigationController().get());
    return stack && stack->topViewController() == &form;
}

void LeaveOnTop::leave(SuperViewController& form) {
    auto stack = form.myNavigationController();
    if (!stack || !pending_) return;
    pending_ = false;
    left_ = true;
    auto keep = ui::shared(&form);  // the stack lets go of the form below
    way_(*stack);
}

}  // namespace frame
