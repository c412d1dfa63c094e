/*
 * Builds two linked buttons whose selected flags are the sole record of the choice: taps and
 * select() write them, chosen() and sex() read them back.
 */
#include "resume/SexPair.h"

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace {

std::shared_ptr<ui::Button> sexButton(const ui::Rect& frame, int tag, const char* caption, const char* image,
                                      const char* selected) {
    auto button = ui::Button::custom(frame);
    button->setTag(tag);
    button->setImage(gfx::Image::named(image));
    button->setImage(gfx::Image::named(selected), ui::StateSelected);
    button->setTitle(caption);
    button->setTitleColor(gfx::Color::rgb(153, 153, 153));
    return button;
}

}  // namespace

void SexPair::add(ui::View& row, const ui::Rect& men, int menTag, const ui::Rect& women, int womenTag) {
    men_ = sexButton(men, menTag, "男", "menUnselect.png", "menSelected.png");
    women_ = sexButton(women, womenTag, "女", "womenUnselect.png", "womenSelected");
    // Each button selects itself and deselects the other; the buttons know each other weakly.
    const auto pick = [](const std::shared_ptr<ui::Button>& tapped,
                         const std::shared_ptr<ui::Button>& other) {
        // Strong captures here would let a button's own handler keep it alive, and its partner
        // too.
        tapped->addTarget(ui::ControlEvent::TouchUpInside, [self = std::weak_ptr<ui::Button>(tapped),
                                                            other = std::weak_ptr<ui::Button>(other)] {
            if (auto b = self.lock()) b->setSelected(true);
            if (auto b = other.lock()) b->setSelected(false);
        });
    };
    // One call wires one direction only, so the second call swaps the roles.
    pick(men_, women_);
    pick(women_, men_);
    row.addSubview(men_);
    row.addSubview(women_);
}

bool SexPair::chosen() const {
    return (men_ && men_->isSelected()) || (women_ && women_->isSelected());
}

// With neither button selected, or before add(), this also gives 2, so ask chosen() first to tell
// an unset pair from women.
int SexPair::sex() const {
    return men_ && men_->isSelected() ? 1 : 2;
}

std::string SexPair::sexCn() const {
    return sex() == 1 ? "男" : "女";
}

// select(0) matches neither comparison and clears both; before add() the call has no effect, so
// preselect after it.
void SexPair::select(int sex) {
    if (men_) men_->setSelected(sex == 1);
    if (women_) women_->setSelected(sex == 2);
}
