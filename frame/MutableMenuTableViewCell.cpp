/*
 * Builds a tree row's content on demand: setTitle makes the title button, and the other setters
 * adjust what is there. The stored level gives the title's indent, so a level set by setLevel
 * shows at the next setTitle, while setTitleX moves an existing title at once. The mark and the
 * arrow share one image view, so each replaces the other. A tap on the title travels from the
 * button through titleTapped to the weakly held delegate.
 */
#include "frame/MutableMenuTableViewCell.h"

#include "core/InitData.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

MutableMenuTableViewCell::MutableMenuTableViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default) {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void MutableMenuTableViewCell::setTitle(const std::string& title) {
    setBackgroundColor(gfx::Color::white());
    contentView().setBackgroundColor(gfx::Color::white());
    const gfx::Font font = gfx::Font::system(14);
    if (label_) label_->removeFromSuperview();
    label_ =
        ui::makeButton(ui::Rect(25 + 25 * level_, 10, 0, 20), title, {font, gfx::Color::rgb(102, 102, 102)});
    // The button starts with width 0 and is then fitted to its text, so the tappable area later
    // covers the title and not the whole row.
    const double width = label_->sizeThatFits(ui::Size(10000, 20)).width;
    label_->setFrame(ui::Rect(25 + 25 * level_, 10, width, 20));
    label_->setUserInteractionEnabled(false);
    contentView().addSubview(label_);
    contentView().addSubview(ui::makeBox(ui::Rect(15, 39, InitData::Width() - 30, 1),
                                         {.background = gfx::Color::rgb(235, 235, 235)}));
}

std::string MutableMenuTableViewCell::getTitle() const {
    return label_ ? label_->currentTitle() : std::string();
}

void MutableMenuTableViewCell::setTitleX(double x) {
    // For x = 50 the level is 2 and the title stands at 75, just where setTitle would put it; x =
    // 60 also gives level 2 but puts the title at 85.
    level_ = static_cast<int>(x / 25);
    if (label_) {
        ui::Rect frame = label_->frame();
        frame.origin.x = x + 25;
        label_->setFrame(frame);
    }
}

void MutableMenuTableViewCell::showImage(const std::string& name, const ui::Rect& frame, double alpha) {
    if (imgView_) imgView_->removeFromSuperview();
    imgView_ = ui::makeImageView(frame, gfx::Image::named(name));
    imgView_->setAlpha(alpha);
    contentView().addSubview(imgView_);
}

void MutableMenuTableViewCell::setChance(bool chosen) {
    if (chosen) {
        showImage("check.png", ui::Rect(InitData::Width() - 50, 5, 30, 30), 1);
    } else if (imgView_) {
        imgView_->removeFromSuperview();
        imgView_.reset();
    }
}

void MutableMenuTableViewCell::setOpen(bool open) {
    showImage(open ? "down.png" : "up.png", ui::Rect(InitData::Width() - 45, 7, 25, 25), 0.7);
}

// Call after setTitle: without a button just the index is kept, and a later setTitle makes a new
// button that takes no touches.
void MutableMenuTableViewCell::setCanSelectedByIndex(int row) {
    index_ = row;
    if (!label_) return;
    label_->setUserInteractionEnabled(true);
    label_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &MutableMenuTableViewCell::titleTapped);
}

void MutableMenuTableViewCell::titleTapped() {
    // Flipped before the delegate is told, so it receives the new state.
    label_->setSelected(!label_->isSelected());
    if (auto delegate = delegate_.lock()) delegate->getSelectedCell(index_, label_->isSelected());
}
