/*
 * Builds the views of a news row anew on each call of setType, so a cell can be filled again with
 * nothing left over from the item before. The picture comes later through a callback that holds
 * two weak pointers, one to the image view and one to a token that each call replaces.
 */
#include "browse/NewsTableViewCell.h"

#include "core/DealCacheController.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

NewsTableViewCell::NewsTableViewCell() {
    setBackgroundColor(gfx::Color::white());
}

void NewsTableViewCell::setType(const std::string& type, const std::string& title, const std::string& message,
                                const std::optional<std::string>& image) {
    for (ui::View* old : {static_cast<ui::View*>(title_.get()), static_cast<ui::View*>(message_.get()),
                          rule_.get(), static_cast<ui::View*>(picture_.get())}) {
        if (old) old->removeFromSuperview();
    }
    picture_.reset();
    // Replacing the pointer drops the only strong reference to the old token, so a callback still
    // waiting for the earlier item finds its token expired.
    shown_ = std::make_shared<int>(0);

    const double width = InitData::Width();
    // The picture ends at 15 + 75 = 90, so the text beside it starts 10 pt further on; with a
    // width of 320 it runs from 100 to 300.
    const double left = image ? 100 : 15;
    const double textWidth = image ? width - 120 : width - 40;
    title_ = ui::makeLabel(ui::Rect(left, 20, textWidth, 15), "[" + type + "]" + title,
                           {gfx::Font::system(15), gfx::Color::rgb(53, 53, 53)});
    addSubview(title_);
    message_ = ui::makeLabel(ui::Rect(left, 40, textWidth, 33), message,
                             {gfx::Font::system(12), gfx::Color::rgb(135, 135, 135)});
    message_->setNumberOfLines(3);
    addSubview(message_);
    rule_ = ui::makeBox(ui::Rect(15, 89, width - 30, 1), {.background = gfx::Color::rgb(235, 235, 235)});
    addSubview(rule_);
    if (!image) return;

    picture_ = ui::make<ui::ImageView>(ui::Rect(15, 20, 75, 50));
    addSubview(picture_);
    DealCacheController::getImageDataAsync(
        *image, [weak = std::weak_ptr<ui::ImageView>(picture_),
                 token = std::weak_ptr<int>(shown_)](std::optional<std::string> bytes) {
            // Set only while the cell still shows the item the picture was read for.
            auto view = weak.lock();
            if (!view || token.expired() || !bytes) return;
            view->setImage(gfx::Image::fromData(*bytes));
        });
}
