/*
 * Moves a list's footer between no footer, a hint, and a hint with a spinner, in step with two
 * flags. A successful begin blocks further requests until end or restart clears the loading flag;
 * end also records whether the list goes on. The table is held weakly, so end and restart still
 * settle the flags when it has gone.
 */
#include "browse/DragEndFooter.h"

#include "ui/ActivityIndicator.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableView.h"

namespace {

constexpr double kSpinnerSize = 20;
constexpr double kHintWidth = 116;

// Stops the spinner that leads the footer, and takes the footer away.
void removeFooter(ui::TableView& table) {
    if (const auto& footer = table.tableFooterView(); footer && !footer->subviews().empty()) {
        // begin inserts the spinner at index 0, ahead of the hint label, so only the front subview
        // is looked at and the cast passes over a footer that holds the label alone.
        const auto first = footer->subviews().front();
        if (auto* spinner = dynamic_cast<ui::ActivityIndicator*>(first.get())) {
            spinner->stopAnimating();
            spinner->removeFromSuperview();
        }
    }
    table.setTableFooterView(nullptr);
}

}  // namespace

void DragEndFooter::attach(const std::shared_ptr<ui::TableView>& table) {
    table_ = table;
}

bool DragEndFooter::dragEnded(const ui::ScrollView& scrollView) const {
    if (loading_ || noMore_) return false;
    // With content 1000 high in a table 400 high, an offset of 600 is not enough and 601 is. Rows
    // shorter than the table give a negative limit, so a drag ending at offset 0 counts too.
    return scrollView.contentOffset().y > scrollView.contentSize().height - scrollView.bounds().height();
}

bool DragEndFooter::begin() {
    const auto table = table_.lock();
    if (loading_ || noMore_ || !table) return false;
    loading_ = true;
    if (const auto& footer = table->tableFooterView()) {
        auto spinner = ui::make<ui::ActivityIndicator>(ui::ActivityIndicatorStyle::Gray);
        spinner->setFrame(
            ui::Rect((table->bounds().width() - kSpinnerSize) / 2, 10, kSpinnerSize, kSpinnerSize));
        spinner->startAnimating();
        footer->insertSubview(spinner, 0);
    }
    return true;
}

void DragEndFooter::end(bool noMore) {
    loading_ = false;
    noMore_ = noMore;
    const auto table = table_.lock();
    if (!table) return;
    removeFooter(*table);
    if (noMore_) return;
    const double width = table->bounds().width();
    auto footer = ui::makeBox(ui::Rect(0, 0, width, kHeight), {});
    footer->addSubview(
        ui::makeLabel(ui::Rect((width - kHintWidth) / 2, 0, kHintWidth, kHeight), kHint,
                      {gfx::Font::named("Helvetica Neue", 14), gfx::Color::black(), gfx::TextAlign::Center}));
    table->setTableFooterView(footer);
}

void DragEndFooter::restart() {
    loading_ = false;
    if (const auto table = table_.lock()) removeFooter(*table);
}
