/*
 * Builds the labels of a two-line list row and keeps the left texts clear of the right ones. Each
 * text setter makes its label on first use, changes it afterwards and asks for layout; those of
 * the title and message also record the widest they may be. The layout pass then trims both
 * against what the time and value show at that moment.
 */
#include "frame/CollectionTableViewCell.h"

#include <algorithm>
#include <optional>

#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

// An unknown type gives no colour, so the callers leave the label as it is instead of falling back
// to a default.
std::optional<gfx::Color> colorOfType(int type) {
    switch (type) {
        case 0:
            return gfx::Color::rgb(135, 135, 135);
        case 1:
            return gfx::Color::rgb(237, 113, 45);
        case 2:
            return gfx::Color::rgb(252, 84, 89);
        default:
            return std::nullopt;
    }
}

}  // namespace

void CollectionTableViewCell::setTitle(const std::string& text) {
    const double width = size().width;
    // Kept apart from the frame, which layout may narrow: when a later time text is shorter, the
    // title can grow back to this width.
    titleWidth_ = width - 100;
    setNeedsLayout();
    if (title_) {
        title_->setFrame(ui::Rect(20, 18, width - 100, 20));
        title_->setText(text);
        return;
    }
    title_ = ui::makeLabel(ui::Rect(20, 18, width - 100, 20), text,
                           {.font = gfx::Font::system(15), .color = gfx::Color::rgb(51, 51, 51)});
    addSubview(title_);
    separator_ = ui::makeBox(ui::Rect(15, 80, InitData::Width() - 30, 1),
                             {.background = gfx::Color::rgb(201, 201, 201)});
    addSubview(separator_);
}

void CollectionTableViewCell::setMessage(const std::string& text) {
    const double width = size().width;
    messageWidth_ = width - 135;
    setNeedsLayout();
    if (message_) {
        message_->setFrame(ui::Rect(20, 45, width - 135, 15));
        message_->setText(text);
        return;
    }
    message_ = ui::makeLabel(ui::Rect(20, 45, width - 135, 15), text,
                             {.font = gfx::Font::system(14), .color = gfx::Color::rgb(102, 102, 102)});
    addSubview(message_);
}

void CollectionTableViewCell::setTime(const std::string& text) {
    setNeedsLayout();
    if (time_) return time_->setText(text);
    time_ = ui::makeLabel(ui::Rect(InitData::Width() - 140, 18, 120, 20), text,
                          {.font = gfx::Font::system(12),
                           .color = gfx::Color::rgb(102, 102, 102),
                           .alignment = gfx::TextAlign::Right});
    addSubview(time_);
}

void CollectionTableViewCell::setValue(const std::string& text) {
    setNeedsLayout();
    if (value_) return value_->setText(text);
    value_ = ui::makeLabel(ui::Rect(InitData::Width() - 170, 45, 150, 15), text,
                           {.font = gfx::Font::system(12),
                            .color = gfx::Color::rgb(243, 134, 58),
                            .alignment = gfx::TextAlign::Right});
    addSubview(value_);
}

// Takes effect only after setTime has made the label; an unknown type keeps the colour last set,
// also on a reused cell.
void CollectionTableViewCell::setTimeColorType(int type) {
    if (auto color = colorOfType(type); color && time_) time_->setTextColor(*color);
}

void CollectionTableViewCell::setValueColorType(int type) {
    if (auto color = colorOfType(type); color && value_) value_->setTextColor(*color);
}

void CollectionTableViewCell::setStyle(int style) {
    if (style != 1 || !time_ || !value_) return;
    // The frames are exchanged rather than set to fixed places, so a second call with 1 puts them
    // back.
    const ui::Rect timeFrame = time_->frame();
    time_->setFrame(value_->frame());
    value_->setFrame(timeFrame);
    setNeedsLayout();
}

void CollectionTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (title_) endBeforeTheRightText(*title_, titleWidth_);
    if (message_) endBeforeTheRightText(*message_, messageWidth_);
}

void CollectionTableViewCell::endBeforeTheRightText(ui::Label& left, double width) const {
    constexpr double kGap = 8;
    const ui::Rect frame = left.frame();
    double end = frame.x() + width;
    // Both right labels are tested by vertical overlap, not paired with a fixed left label,
    // because setStyle may have swapped their lines.
    for (const ui::Label* right : {time_.get(), value_.get()}) {
        if (!right || right->isHidden() || right->text().empty()) continue;
        const ui::Rect place = right->frame();
        if (place.maxY() <= frame.minY() || place.minY() >= frame.maxY()) continue;  // another line
        // Only the text counts, not its whole label. A title at x 20 with width 220 would end at
        // 240; a right-aligned time label from 180 to 300 with text 70 wide begins at 230, so the
        // title ends at 222 and becomes 202 wide.
        const double textWidth = std::min(right->sizeThatFits({}).width, place.width());
        double start = place.x();
        if (right->textAlignment() == gfx::TextAlign::Right) start = place.maxX() - textWidth;
        if (right->textAlignment() == gfx::TextAlign::Center) start = place.midX() - textWidth / 2;
        end = std::min(end, start - kGap);
    }
    left.setFrame(ui::Rect(frame.x(), frame.y(), std::max(end - frame.x(), 0.0), frame.height()));
}
