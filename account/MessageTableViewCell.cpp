/*
 * Fills a message row whose labels are made on demand: a setter that is never called leaves no
 * label, and its accessor then returns null. The frames are fixed except the date's, which is
 * fitted to its text on each call.
 */
#include "account/MessageTableViewCell.h"

#include <algorithm>

#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kGrey = gfx::Color::rgb(102, 102, 102);

}  // namespace

void MessageTableViewCell::setTitle(const std::string& text) {
    if (!title_) {
        title_ =
            ui::makeLabel(ui::Rect(20, 18, 80, 20), "", {gfx::Font::system(15), gfx::Color::rgb(51, 51, 51)});
        contentView().addSubview(title_);
        // The band is made together with the title, so a cell without a title has none. It ends at
        // 85, which the row height has to cover.
        band_ = ui::makeBox(ui::Rect(0, 80, InitData::Width(), 5),
                            {.background = gfx::Color::rgb(235, 235, 235)});
        contentView().addSubview(band_);
    }
    title_->setText(text);
}

void MessageTableViewCell::setMessage(const std::string& text) {
    if (!message_) {
        message_ =
            ui::makeLabel(ui::Rect(20, 45, InitData::Width() - 80, 15), "", {gfx::Font::system(14), kGrey});
        contentView().addSubview(message_);
    }
    message_->setText(text);
}

void MessageTableViewCell::setTime(const std::string& text) {
    if (!time_) {
        time_ = ui::makeLabel(ui::Rect(InitData::Width() - 100, 15, 80, 20), "",
                              {gfx::Font::system(12), kGrey, gfx::TextAlign::Right});
        contentView().addSubview(time_);
    }
    time_->setText(text);
    // The whole date shows: the label keeps its right end and grows leftwards to the text's width.
    const double right = InitData::Width() - 20;
    // Worked out on each call, so a reused cell also shrinks back. On a screen 320 wide, a date
    // 130 wide starts at x 170 and one of 60 at x 220; both end at 300.
    const double width = std::max(80.0, ui::measureText(text, time_->font()).width);
    time_->setFrame(ui::Rect(right - width, 15, width, 20));
}

void MessageTableViewCell::setState(const std::string& text) {
    if (!state_) {
        state_ = ui::makeLabel(ui::Rect(InitData::Width() - 80, 15, 50, 25), "",
                               {gfx::Font::system(12), gfx::Color::rgb(153, 153, 153)});
        contentView().addSubview(state_);
    }
    state_->setText(text);
}
