/*
 * Lays out the views of a job row once, when the cell is made, and leaves the texts empty; the
 * lists reach the labels through the accessors and fill them for each row. The places are fixed
 * numbers, not derived from the screen: the star ends at 305, which leaves 15 pt at both sides of
 * a 320 pt row.
 */
#include "browse/OtherJobViewCell.h"

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

OtherJobViewCell::OtherJobViewCell() : OtherJobViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// An empty identifier falls back to the one the lists dequeue with.
OtherJobViewCell::OtherJobViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier.empty() ? std::string(kReuseIdentifier) : reuseIdentifier) {}

void OtherJobViewCell::didMake() {
    ui::TableViewCell::didMake();
    const gfx::Color dark = gfx::Color::rgb(51, 51, 51);
    const gfx::Color grey = gfx::Color::rgb(135, 135, 135);
    // Top to bottom: 8 + 20, 31 + 17, 51 + 16, 69 + 14: the last line ends at 83, inside an 87-pt row.
    jobName_ = ui::makeLabel(ui::Rect(15, 8, 250, 20), "", {.font = gfx::Font::system(15), .color = dark});
    favorites_ = ui::makeImageView(ui::Rect(285, 8, 20, 20), gfx::Image::named(kPlainStar));
    company_ = ui::makeLabel(ui::Rect(15, 31, 290, 17), "",
                             {.font = gfx::Font::system(13), .color = gfx::Color::rgb(102, 102, 102)});
    // Shares its line with the date: it ends at 15 + 190 = 205, just where the right-aligned date
    // begins.
    eduAndLocal_ =
        ui::makeLabel(ui::Rect(15, 51, 190, 16), "", {.font = gfx::Font::system(12), .color = grey});
    date_ = ui::makeLabel(ui::Rect(205, 51, 100, 16), "",
                          {.font = gfx::Font::system(12), .color = grey, .alignment = gfx::TextAlign::Right});
    pay_ = ui::makeLabel(ui::Rect(15, 69, 290, 14), "",
                         {.font = gfx::Font::system(12), .color = gfx::Color::rgb(237, 113, 45)});
    for (const auto& label : {jobName_, company_, eduAndLocal_, date_, pay_}) contentView().addSubview(label);
    contentView().addSubview(favorites_);
}
