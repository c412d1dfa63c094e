#pragma once
#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class Label;
class LayoutConstraint;
}  // namespace ui

// A row of the spare-time skills: the skill and the person's name on the first line, where they live
// and their education and experience, the skill's description, the refresh time in orange. The
// widths of the skill and the name follow their texts.
class LeiSureSkillTableViewCell : public ui::TableViewCell {
  public:
    using ui::TableViewCell::TableViewCell;

    std::shared_ptr<ui::Label> lab_Skill, lab_Name, lab_address, lab_Skilldesc, lab_Timer;
    std::shared_ptr<ui::LayoutConstraint> lab_skillWith, lab_nameWidth;

    void layoutSubviews() override;

  protected:
    void didMake() override;
};
