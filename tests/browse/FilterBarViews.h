#pragma once
// The filter bar over the job and resume lists as a person sees it: the three menu buttons left to
// right (titled with the menu or the choice), the arrow beside each, and the menu's list while open.
#include <vector>

#include "browse/FindResumeViewController.h"
#include "browse/RequirementView.h"
#include "gfx/Image.h"
#include "support/ViewFinder.h"
#include "ui/Button.h"

namespace filterbar {

// The bar: the view that holds the arrows (nullptr before the first load).
inline ui::View* bar(FindResumeViewController& list) {
    ui::Button* arrow = testsupport::findButtonWithImageIn("bottom.png", list.view().get());
    return arrow ? arrow->superview() : nullptr;
}
inline std::vector<ui::Button*> buttonsOf(FindResumeViewController& list, bool arrows) {
    std::vector<ui::Button*> out;
    ui::View* b = bar(list);
    if (!b) return out;
    const gfx::Image arrow = gfx::Image::named("bottom.png");
    for (const auto& v : b->subviews())
        if (auto* button = dynamic_cast<ui::Button*>(v.get());
            button && (button->image(ui::StateNormal) == arrow) == arrows)
            out.push_back(button);
    return out;
}
inline ui::Button* menuButton(FindResumeViewController& list, int menu) {
    const auto buttons = buttonsOf(list, false);
    return menu >= 0 && size_t(menu) < buttons.size() ? buttons[size_t(menu)] : nullptr;
}
inline ui::Button* menuArrow(FindResumeViewController& list, int menu) {
    const auto arrows = buttonsOf(list, true);
    return menu >= 0 && size_t(menu) < arrows.size() ? arrows[size_t(menu)] : nullptr;
}
// The open menu's list, nullptr while none is open.
inline RequirementView* openMenu(FindResumeViewController& list) {
    return testsupport::findIn<RequirementView>(list.view().get());
}

}  // namespace filterbar
