/*
 * Builds ready-styled views and cuts up the rectangles they are placed in. The view makers create
 * the view, put on the box style, then set text or picture. The slicing functions shrink the
 * caller's area as they go, so successive calls on one rectangle lay out a screen from its edges
 * inwards, and an earlier strip gets the corners a later one would share.
 */
#include "ui/Make.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace ui {

// Sets all five properties, so fields left at their defaults overwrite what the view had: a
// default style clears the background.
void applyBox(View& view, const BoxStyle& box) {
    view.setBackgroundColor(box.background);
    view.setCornerRadius(box.cornerRadius);
    view.setBorderWidth(box.borderWidth);
    view.setBorderColor(box.borderColor);
    view.setClipsToBounds(box.clips);
}

std::shared_ptr<Label> makeLabel(const Rect& frame, std::string text, const TextStyle& style,
                                 const BoxStyle& box) {
    auto label = make<Label>(frame);
    applyBox(*label, box);
    label->setFont(style.font);
    label->setTextColor(style.color);
    label->setTextAlignment(style.alignment.value_or(gfx::TextAlign::Left));
    label->setNumberOfLines(style.lines);
    // A one-line label keeps its own break mode; other counts, 0 included, wrap at words.
    if (style.lines != 1) label->setLineBreakMode(gfx::LineBreak::WordWrap);
    label->setText(std::move(text));
    return label;
}

std::shared_ptr<Button> makeButton(const Rect& frame, const std::string& title, const TextStyle& style,
                                   const BoxStyle& box) {
    auto button = Button::custom(frame);
    applyBox(*button, box);
    button->setTitle(title);
    button->setTitleColor(style.color);
    button->setTitleFont(style.font);
    switch (style.alignment.value_or(gfx::TextAlign::Center)) {
        case gfx::TextAlign::Left:
            button->setContentHorizontalAlignment(ContentAlignment::Left);
            break;
        case gfx::TextAlign::Right:
            button->setContentHorizontalAlignment(ContentAlignment::Right);
            break;
        // Centred titles, and alignments without a case here, keep the content alignment the
        // button was created with.
        default:
            break;
    }
    return button;
}

std::shared_ptr<Button> makeImageButton(const Rect& frame, const gfx::Image& image, const BoxStyle& box) {
    auto button = Button::custom(frame);
    applyBox(*button, box);
    button->setImage(image);
    return button;
}

std::shared_ptr<TextField> makeTextField(const Rect& frame, std::string placeholder, const TextStyle& style,
                                         const BoxStyle& box) {
    auto field = make<TextField>(frame);
    applyBox(*field, box);
    field->setFont(style.font);
    field->setTextColor(style.color);
    field->setTextAlignment(style.alignment.value_or(gfx::TextAlign::Left));
    field->setPlaceholder(std::move(placeholder));
    return field;
}

std::shared_ptr<ImageView> makeImageView(const Rect& frame, const gfx::Image& image, const BoxStyle& box) {
    auto view = make<ImageView>(frame);
    applyBox(*view, box);
    view->setImage(image);
    return view;
}

std::shared_ptr<View> makeBox(const Rect& frame, const BoxStyle& box) {
    auto view = make<View>(frame);
    applyBox(*view, box);
    return view;
}

// ---- slicing

Rect takeTop(Rect& area, double height, double gap) {
    // Pins the strip to the area: a negative height gives an empty strip, one too tall takes the
    // whole area.
    height = std::clamp(height, 0.0, area.height());
    const Rect strip(area.x(), area.y(), area.width(), height);
    // The gap is cut short when little is left, so the rest never gets a negative height. With 100
    // high, a strip of 30 and a gap of 10, 60 remain; with 35 high, all 35 are used and 0 remain.
    const double used = std::min(area.height(), height + gap);
    area = Rect(area.x(), area.y() + used, area.width(), area.height() - used);
    return strip;
}

Rect takeBottom(Rect& area, double height, double gap) {
    height = std::clamp(height, 0.0, area.height());
    // The strip is placed from the old bottom edge, so it must be computed before area is
    // reassigned. The area keeps its origin and loses only height.
    const Rect strip(area.x(), area.maxY() - height, area.width(), height);
    const double used = std::min(area.height(), height + gap);
    area = Rect(area.x(), area.y(), area.width(), area.height() - used);
    return strip;
}

Rect takeLeft(Rect& area, double width, double gap) {
    width = std::clamp(width, 0.0, area.width());
    const Rect strip(area.x(), area.y(), width, area.height());
    const double used = std::min(area.width(), width + gap);
    area = Rect(area.x() + used, area.y(), area.width() - used, area.height());
    return strip;
}

Rect takeRight(Rect& area, double width, double gap) {
    width = std::clamp(width, 0.0, area.width());
    // Measured from the right edge before area shrinks: x 0, width 100 and a strip of 30 put the
    // strip at 70.
    const Rect strip(area.maxX() - width, area.y(), width, area.height());
    const double used = std::min(area.width(), width + gap);
    area = Rect(area.x(), area.y(), area.width() - used, area.height());
    return strip;
}

std::vector<Rect> splitColumns(const Rect& area, int count, double gap) {
    std::vector<Rect> out;
    if (count < 1) return out;
    // The gaps between columns come off first: 320 wide, 3 columns and a gap of 10 give (320 - 20)
    // / 3 = 100, at x offsets 0, 110 and 220. If the gaps alone exceed the width, the columns get
    // width 0 but are still spaced by the gap.
    const double width = std::max(0.0, (area.width() - gap * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        out.emplace_back(area.x() + i * (width + gap), area.y(), width, area.height());
    return out;
}

std::vector<Rect> splitRows(const Rect& area, int count, double gap) {
    std::vector<Rect> out;
    if (count < 1) return out;
    // For example, 100 high with 4 rows and a gap of 4 gives (100 - 12) / 4 = 22 per row, starting
    // at 0, 26, 52 and 78.
    const double height = std::max(0.0, (area.height() - gap * (count - 1)) / count);
    for (int i = 0; i < count; ++i)
        out.emplace_back(area.x(), area.y() + i * (height + gap), area.width(), height);
    return out;
}

}  // namespace ui
