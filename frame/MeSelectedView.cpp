/*
 * Shows chosen texts as chips and keeps no list beside them: the order of the subviews is the
 * data. A chip's index, its button's tag and its y all follow from that order, so deletion
 * renumbers and moves the later chips before the delegate hears of it.
 */
#include "frame/MeSelectedView.h"

#include <algorithm>

#include "core/InitData.h"
#include "gfx/Image.h"
#include "gfx/TextLayout.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

MeSelectedView::MeSelectedView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::rgb(230, 230, 230));
    setBorderWidth(1);
    setBorderColor(gfx::Color::rgb(208, 208, 208));
}

void MeSelectedView::addString(const std::string& text) {
    // With n chips the strip is 45n + 15 high, and that height is the next chip's y: 15, 60, 105.
    // This needs a strip that starts no higher than 15 points.
    const double y = std::max(size().height, 15.0);
    const gfx::Font font = gfx::Font::system(13);
    const double w = std::min(gfx::TextLayout{.text = text, .font = font}.measure().width, 280.0);

    auto chip = ui::makeBox(ui::Rect(20, y, w + 30, 30), {.background = gfx::Color::rgb(254, 232, 204),
                                                          .cornerRadius = 3,
                                                          .borderWidth = 1,
                                                          .borderColor = gfx::Color::rgb(254, 203, 140)});
    addSubview(chip);
    setSize(ui::Size(size().width, y + 45));

    chip->addSubview(
        ui::makeLabel(ui::Rect(5, 0, w, 30), text, {.font = font, .color = gfx::Color::rgb(83, 83, 83)}));
    auto remove = ui::Button::custom(ui::Rect(w - 5, -5, 40, 40));
    remove->setImageEdgeInsets(ui::EdgeInsets(10, 10, 10, 10));
    remove->setImage(gfx::Image::named("closes.png"));
    // The y gives the place: 15 / 45 truncates to 0, so tag 1; 60 gives tag 2.
    remove->setTag(static_cast<int>(y / 45) + 1);
    remove->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &MeSelectedView::deleteClicked);
    chip->addSubview(remove);
}

void MeSelectedView::deleteClicked(ui::Control& button) {
    // The delegate may let go of the strip while this still runs.
    auto keep = shared_from_this();
    const int n = selectedCount();
    const int k = button.tag();
    if (k < 1 || k > n) return;  // not a button of a chip here
    // Each chip after the deleted one takes the place before it. Deleting tag 2 of 3 moves chip 2
    // to y 60 and gives its button tag 2.
    for (int i = n - 1; i >= k; --i) {
        ui::View& chip = *subviews()[static_cast<size_t>(i)];
        ui::Rect frame = chip.frame();
        frame.origin.y = 45.0 * i - 30;
        chip.setFrame(frame);
        // addString adds the label first and the button second.
        if (chip.subviews().size() > 1) chip.subviews()[1]->setTag(i);
    }
    const ui::ViewPtr gone = subviews()[static_cast<size_t>(k - 1)];
    InitData::distory(gone);
    const double height = 45.0 * n - 30;
    // n still counts the deleted chip, so this is the height for n - 1.
    setSize(ui::Size(size().width, height == 15 ? 1 : height));
    if (auto delegate = delegate_.lock()) delegate->deleteItem(k - 1);
}

int MeSelectedView::selectedCount() const {
    return static_cast<int>(subviews().size());
}

std::vector<std::string> MeSelectedView::selectedItem() const {
    std::vector<std::string> items;
    for (const auto& chip : subviews()) {
        const auto* label =
            chip->subviews().empty() ? nullptr : dynamic_cast<const ui::Label*>(chip->subviews()[0].get());
        items.push_back(label ? label->text() : std::string());
    }
    return items;
}
