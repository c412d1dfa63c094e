/*
 * Shows a filter's options as tappable rows in a short scrolling list. setWithArray tags every row
 * with its index plus one, and selectThis takes the one off again to tell the delegate which
 * option was tapped.
 */
#include "browse/RequirementView.h"

#include <algorithm>

#include "core/InitData.h"
#include "ui/GestureRecognizer.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/ScrollView.h"

namespace {
// The row is one point lower than the pitch, so the list's grey background shows as a line between
// rows.
constexpr double kRowPitch = 35;
constexpr double kRowHeight = 34;
constexpr double kMaxListHeight = 300;
}  // namespace

RequirementView::RequirementView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.5));
}

// May be called again: the earlier list is removed first. Five options give a list 175 high;
// twelve give 300, with 420 of content to scroll through.
void RequirementView::setWithArray(const std::vector<T_category>& options) {
    if (list_) list_->removeFromSuperview();
    const double width = size().width;
    const double total = double(options.size()) * kRowPitch;
    list_ = ui::make<ui::ScrollView>(ui::Rect(0, 0, width, std::min(total, kMaxListHeight)));
    list_->setBackgroundColor(gfx::Color::rgb(235, 235, 235));
    list_->setContentSize(ui::Size(InitData::Width(), total));
    list_->setShowsHorizontalScrollIndicator(false);
    list_->setShowsVerticalScrollIndicator(false);
    list_->setDirectionalLockEnabled(true);
    addSubview(list_);
    for (size_t k = 0; k < options.size(); ++k) {
        auto row = ui::makeBox(ui::Rect(0, double(k) * kRowPitch, width, kRowHeight),
                               {.background = gfx::Color::white()});
        row->setTag(int(k) + 1);
        auto tap = std::make_shared<ui::TapGestureRecognizer>();
        tap->addTarget(ui::shared(this), &RequirementView::selectThis);
        row->addGestureRecognizer(tap);
        row->addSubview(ui::makeLabel(ui::Rect(20, 10, 220, 15), options[k].c_name,
                                      {.font = gfx::Font::system(13), .color = gfx::Color::rgb(53, 53, 53)}));
        list_->addSubview(row);
    }
}

void RequirementView::selectThis(ui::GestureRecognizer& tap) {
    const auto keep = ui::shared(this);  // taking itself apart below must not end this call
    const ui::View* row = tap.view();
    if (!row) return;
    // Told before the menu goes; if the delegate no longer exists, the menu still closes.
    if (auto delegate = delegate_.lock()) delegate->requirementThis(row->tag() - 1);
    InitData::distory(this);
}
