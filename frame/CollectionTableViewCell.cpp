#include "frame/CollectionTableViewCell.h"

#include <optional>

#include "core/InitData.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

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
    if (time_) return time_->setText(text);
    time_ = ui::makeLabel(ui::Rect(InitData::Width() - 140, 18, 120, 20), text,
                          {.font = gfx::Font::system(12),
                           .color = gfx::Color::rgb(102, 102, 102),
                           .alignment = gfx::TextAlign::Right});
    addSubview(time_);
}

void CollectionTableViewCell::setValue(const std::string& text) {
    if (value_) return value_->setText(text);
    value_ = ui::makeLabel(ui::Rect(InitData::Width() - 170, 45, 150, 15), text,
                           {.font = gfx::Font::system(12),
                            .color = gfx::Color::rgb(243, 134, 58),
                            .alignment = gfx::TextAlign::Right});
    addSubview(value_);
}

void CollectionTableViewCell::setTimeColorType(int type) {
    if (auto color = colorOfType(type); color && time_) time_->setTextColor(*color);
}

void CollectionTableViewCell::setValueColorType(int type) {
    if (auto color = colorOfType(type); color && value_) value_->setTextColor(*color);
}

void CollectionTableViewCell::setStyle(int style) {
    if (style != 1 || !time_ || !value_) return;
    const ui::Rect timeFrame = time_->frame();
    time_->setFrame(value_->frame());
    value_->setFrame(timeFrame);
}
