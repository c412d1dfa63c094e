/*
 * Shows a list of strings as tappable rows and reports the chosen one to a delegate.
 * setViewWithNSArray stores the options and builds the rows, each tagged with its position;
 * selectedThis turns the tag back into selectedIndex_ and moves the check mark. Nothing is
 * reported until the bar's button runs save, which pops the screen first and then looks the index
 * up in arr_.
 */
#include "frame/EduViewController.h"

#include <algorithm>

#include "core/InitData.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

void EduViewController::setViewWithNSArray(const std::vector<std::string>& options) {
    arr_ = options;
    const gfx::Color grey = gfx::Color::rgb(235, 235, 235);
    view()->setBackgroundColor(grey);
    const double width = InitData::Width();
    const double total = kRowHeight * static_cast<double>(arr_.size());
    // A short list gets a scroll view just as tall as its rows; a longer one is capped at the
    // screen's height and scrolls through the full content size.
    scroll_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, std::min(total, InitData::Height())));
    scroll_->setBackgroundColor(grey);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setContentSize(ui::Size(width, total));
    view()->addSubview(scroll_);
    const ui::TextStyle text{gfx::Font::system(14), gfx::Color::rgb(102, 102, 102)};
    for (size_t i = 0; i < arr_.size(); ++i) {
        // Each row is one point shorter than its slot, so the grey behind shows through as a line
        // between rows.
        auto row = ui::makeBox(ui::Rect(0, kRowHeight * static_cast<double>(i), width, kRowHeight - 1),
                               {.background = gfx::Color::white()});
        // The tag carries the option's index to selectedThis, so both places must use the same
        // base.
        row->setTag(kRowTagBase + static_cast<int>(i));
        row->addSubview(ui::makeLabel(ui::Rect(20, 0, 200, kRowHeight), arr_[i], text));
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(ui::shared(this), &EduViewController::selectedThis);
        row->addGestureRecognizer(tap);
        scroll_->addSubview(row);
    }
    // White strips over the rows' edges: the gaps between rows show as separators inset 15 points.
    scroll_->addSubview(ui::makeBox(ui::Rect(0, 0, 15, total), {.background = gfx::Color::white()}));
    scroll_->addSubview(ui::makeBox(ui::Rect(width - 15, 0, 15, total), {.background = gfx::Color::white()}));
}

// Has no effect while the screen has no stack, so a title set before the stack adopts it is not
// kept.
void EduViewController::setBarTitle(const std::string& title) {
    if (auto stack = myNavigationController()) stack->setBarTitle(title);
}

void EduViewController::viewCanBeSee() {
    auto ok = ui::makeButton(ui::Rect(0, 0, 40, 40), "确定", {gfx::Font::system(14)});
    ok->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this), &EduViewController::save);
    if (auto stack = myNavigationController()) stack->setRightBtn({ok});
}

void EduViewController::viewCannotBeSee() {
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

void EduViewController::selectedThis(ui::GestureRecognizer& tap) {
    ui::View* row = tap.view();
    if (!row) return;
    selectedIndex_ = row->tag() - kRowTagBase;
    // One check mark image serves all rows: it is created at the first tap and afterwards moved,
    // so at most one row is marked. It ends 20 points from the right edge, clear of the 15-point
    // white strip.
    if (selected_) {
        selected_->removeFromSuperview();
    } else {
        const double size = 30;
        selected_ =
            ui::makeImageView(ui::Rect(InitData::Width() - 50, (kRowHeight - 1 - size) / 2, size, size),
                              gfx::Image::named("check.png"));
    }
    row->addSubview(selected_);
}

void EduViewController::save() {
    // The pop releases the stack's hold on this screen: keep it for the report that follows.
    auto self = ui::shared(this);
    // The pop comes first, so the screen below has already been told it is seen when the delegate
    // hears of the choice.
    if (auto stack = myNavigationController()) stack->dismissViewController();
    // A negative index means no row was chosen: the screen still closes, but the delegate hears
    // nothing.
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= arr_.size()) return;
    auto delegate = delegate_.lock();
    if (!delegate) return;
    // The text is reported before the index, and both describe the same option.
    delegate->selectString(arr_[static_cast<size_t>(selectedIndex_)]);
    delegate->selectIndex(selectedIndex_);
}
