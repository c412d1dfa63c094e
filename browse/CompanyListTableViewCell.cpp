/*
 * Lays out one company row once, when the cell is made, with a fixed logo column and text lines
 * sized from the app's width. The labels start empty; CompanyListView::cellForRow fills them and
 * the logo each time it hands out the cell.
 */
#include "browse/CompanyListTableViewCell.h"

#include "core/InitData.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

void CompanyListTableViewCell::didMake() {
    ui::TableViewCell::didMake();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = InitData::AllWidth();
    const double x = 100;
    // Leaves 10 points free at the right: a width of 320 gives 210, so the two labels sharing the
    // second line get 105 each and the right one starts at 205.
    const double textWidth = width - x - 10;
    const ui::TextStyle name{gfx::Font::boldSystem(15), gfx::Color::rgb(53, 53, 53)};
    const ui::TextStyle detail{gfx::Font::system(13), gfx::Color::rgb(102, 102, 102)};
    lab_logo = ui::makeImageView(ui::Rect(10, 16, 80, 80));
    lab_companyName = ui::makeLabel(ui::Rect(x, 8, textWidth, 20), "", name);
    lab_positionNumber = ui::makeLabel(ui::Rect(x, 30, textWidth / 2, 18), "",
                                       {gfx::Font::system(13), gfx::Color::rgb(243, 134, 58)});
    lab_size = ui::makeLabel(ui::Rect(x + textWidth / 2, 30, textWidth / 2, 18), "", detail);
    lab_address = ui::makeLabel(ui::Rect(x, 50, textWidth, 18), "", detail);
    lab_industry = ui::makeLabel(ui::Rect(x, 70, textWidth, 18), "", detail);
    // Ends at 106, inside the row height of 112; a further line would need a larger kHeight.
    lab_date = ui::makeLabel(ui::Rect(x, 90, textWidth, 16), "",
                             {gfx::Font::system(12), gfx::Color::rgb(153, 153, 153)});
    ui::View& content = contentView();
    content.addSubview(lab_logo);
    for (const auto& label :
         {lab_companyName, lab_positionNumber, lab_size, lab_address, lab_industry, lab_date})
        content.addSubview(label);
}
