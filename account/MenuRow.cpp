/*
 * Builds one tappable menu row from a box, a text label and an arrow picture; nothing is kept
 * here, so the row and the callback inside its tap recognizer live as long as the caller's view
 * tree holds them.
 */
#include "account/MenuRow.h"

#include "gfx/Image.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

std::shared_ptr<ui::View> MenuRow::make(double y, double width, int tag, const std::string& text,
                                        std::function<void(int tag)> onTap) {
    auto row = ui::makeBox(ui::Rect(0, y, width, kHeight), {.background = gfx::Color::white()});
    row->setTag(tag);
    row->addSubview(ui::makeLabel(ui::Rect(12, 0, width / 2, kHeight), text,
                                  {gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)}));
    // In a container 320 wide the arrow starts at x 290 and leaves 10 points at the right.
    row->addSubview(
        ui::makeImageView(ui::Rect(width - 30, (kHeight - 24) / 2, 20, 24), gfx::Image::named("go.png")));
    auto tap =
        std::make_shared<ui::TapGestureRecognizer>([tag, onTap = std::move(onTap)](ui::GestureRecognizer&) {
            // An empty callback leaves the row deaf to taps; calling it would throw.
            if (onTap) onTap(tag);
        });
    row->addGestureRecognizer(tap);
    return row;
}
