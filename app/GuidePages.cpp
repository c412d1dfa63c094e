/*
 * Builds the guide as one scroll view three pages wide, with the pictures side by side and an
 * invisible button over the last one; the caller decides what a tap does.
 */
#include "app/GuidePages.h"

#include <string>

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Make.h"

namespace guide {

ui::Rect enterArea(double width, double height) {
    // The leading 2 * width moves the area onto the third page. For pages of 320 x 568 this gives
    // x = 640 + 40 = 680, y = 470, width 240 and height 37.5.
    return ui::Rect(2 * width + width * 80 / 640, height * 940 / 1136, width * 480 / 640, height * 75 / 1136);
}

std::shared_ptr<ui::ScrollView> makePages(double width, double height, std::function<void()> enter) {
    auto pages = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, height));
    pages->setBounces(false);
    pages->setPagingEnabled(true);
    pages->setShowsHorizontalScrollIndicator(false);
    pages->setShowsVerticalScrollIndicator(false);
    pages->setContentSize(ui::Size(3 * width, height));
    pages->setContentOffset(ui::Point(0, 0));
    for (int i = 1; i <= 3; ++i) {
        const gfx::Image picture = gfx::Image::named("yindaoye" + std::to_string(i));
        pages->addSubview(ui::makeImageView(ui::Rect((i - 1) * width, 0, width, height), picture));
    }
    auto area = ui::Button::custom(enterArea(width, height));
    area->addTarget(ui::ControlEvent::TouchUpInside, std::move(enter));
    // Added after the pictures so that it lies above the third one and receives the tap. It
    // scrolls with the pages.
    pages->addSubview(area);
    return pages;
}

}  // namespace guide
