/*
 * Draws three colour rows, each with a tick picture, and on a tap stores the chosen colour and
 * redraws the ticks. kTexts, kValues and marks_ share one index k, while a row's tag is k + 1, so
 * chooseSkin subtracts 1 to get back to the index.
 */
#include "account/SkinViewController.h"

#include "account/MenuRow.h"
#include "base/OwnedTimer.h"
#include "base/Settings.h"
#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

void SkinViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    // A stored text that matches none of kValues leaves all three rows unticked.
    const std::string stored = base::settings().getString(kKey).value_or("");
    const double width = view()->bounds().width();
    double y = 1;
    for (int k = 0; k < 3; ++k) {
        auto row = MenuRow::make(
            y, width, k + 1, kTexts[k],
            base::whileAlive(ui::shared(this), [](SkinViewController& s, int tag) { s.chooseSkin(tag); }));
        // The text stands right of the tick.
        for (const auto& sub : row->subviews())
            if (auto* text = dynamic_cast<ui::Label*>(sub.get())) {
                ui::Rect frame = text->frame();
                frame.origin.x = 50;
                text->setFrame(frame);
            }
        // The tick spans 20 to 40, which leaves 10 pt before the text at 50.
        marks_[size_t(k)] = ui::makeImageView(ui::Rect(20, (MenuRow::kHeight - 20) / 2, 20, 20),
                                              gfx::Image::named(stored == kValues[k] ? kTicked : kUnticked));
        row->addSubview(marks_[size_t(k)]);
        view()->addSubview(row);
        y += MenuRow::kPitch;
    }
}

void SkinViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("更换皮肤");
}

void SkinViewController::chooseSkin(int tag) {
    // Keeps the array index within 0 to 2: tag 2 gives index 1, "blue".
    if (tag < 1 || tag > 3) return;
    base::settings().set(kKey, kValues[tag - 1]);
    for (int k = 0; k < 3; ++k)
        marks_[size_t(k)]->setImage(gfx::Image::named(k == tag - 1 ? kTicked : kUnticked));
    if (auto stack = myNavigationController()) stack->setNavigationBarColor(InitData::getSkinColor());
}
