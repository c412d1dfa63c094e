/*
 * Builds the five labels of a row once and places the name and the address anew at each layout.
 * The two width constraints start at 0; whoever fills the cell sets them to the measured text
 * widths and then asks for a layout.
 */
#include "browse/LeiSureSkillTableViewCell.h"

#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/Make.h"

void LeiSureSkillTableViewCell::didMake() {
    ui::TableViewCell::didMake();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = InitData::AllWidth();
    const ui::TextStyle bold{gfx::Font::boldSystem(15), gfx::Color::rgb(53, 53, 53)};
    const ui::TextStyle small{gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)};
    lab_Skill = ui::makeLabel(ui::Rect(10, 8, 0, 20), "", bold);
    lab_Name = ui::makeLabel(ui::Rect(0, 8, 0, 20), "", bold);
    lab_address = ui::makeLabel(ui::Rect(0, 8, 0, 20), "", small);
    lab_Skilldesc = ui::makeLabel(ui::Rect(10, 32, width - 20, 18), "", small);
    lab_Timer = ui::makeLabel(ui::Rect(10, 54, width - 20, 16), "",
                              {gfx::Font::system(12), gfx::Color::rgb(243, 134, 58)});
    ui::View& content = contentView();
    for (const auto& label : {lab_Skill, lab_Name, lab_address, lab_Skilldesc, lab_Timer})
        content.addSubview(label);
    lab_skillWith = ui::LayoutConstraint::fixed(*lab_Skill, ui::LayoutAttribute::Width, 0);
    lab_nameWidth = ui::LayoutConstraint::fixed(*lab_Name, ui::LayoutAttribute::Width, 0);
}

void LeiSureSkillTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The name follows the skill, and the place follows the name, each 6 points apart.
    const double nameX = lab_Skill->frame().maxX() + 6;
    // When the skill ends at 55, the name starts at 61; if it is 30 wide, it ends at 91 and the
    // address starts at 97.
    lab_Name->setFrame(ui::Rect(nameX, 8, lab_nameWidth->constant(), 20));
    const double addressX = lab_Name->frame().maxX() + 6;
    // The address gets what is left before a 10-point margin, 213 in a row 320 wide, and never a
    // negative width when long texts fill the line.
    lab_address->setFrame(ui::Rect(addressX, 8, std::max(0.0, bounds().width() - addressX - 10), 20));
}
