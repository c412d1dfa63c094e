#pragma once
#include <memory>
#include <string>

#include "ui/Types.h"

namespace ui {
class Button;
class View;
}  // namespace ui

// The pair of sex buttons of the resume forms: the men button ("menUnselect.png", selected
// "menSelected.png") and the women button ("womenUnselect.png", selected "womenSelected"), each
// captioned; neither is selected at first, a tap selects the tapped one and deselects the other.
// Sex 1 is "男" (men), 2 "女" (women). Main thread; a value member of its screen.
class SexPair {
  public:
    // Puts the two buttons in `row` on the given frames, with the given tags.
    void add(ui::View& row, const ui::Rect& men, int menTag, const ui::Rect& women, int womenTag);

    // Whether one of the two is selected.
    bool chosen() const;
    // 1 with the men button selected, else 2; and its text.
    int sex() const;
    std::string sexCn() const;
    // Selects the men button (sex 1), the women button (2), or neither (any other value).
    void select(int sex);

    ui::Button* menBut() const { return men_.get(); }
    ui::Button* womenBut() const { return women_.get(); }

  private:
    std::shared_ptr<ui::Button> men_, women_;
};
