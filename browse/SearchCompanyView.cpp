/*
 * Lays out the company search form as one table: the keyword bar is its header, the search button
 * its footer, and four fixed rows lie between. The form decides nothing itself: a row tap and a
 * search go to two callbacks set from outside, and either may be unset. The owner writes a chosen
 * value back through the row's value label, found by tag inside the cached cell.
 */
#include "browse/SearchCompanyView.h"

#include "core/InitData.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {
// The row is added to this, so the label of row 2 carries tag 102.
constexpr int kValueTagBase = 100;
constexpr double kRowHeight = 44;
}  // namespace

SearchCompanyView::SearchCompanyView() : sourceArr_{"地区", "行业", "公司性质", "公司规模"} {}

void SearchCompanyView::didMake() {
    ui::View::didMake();
    const double width = InitData::AllWidth();
    // Heights scale against a 480 pt tall screen: at 960 pt h is 2 and the 35 pt bar becomes 70
    // pt.
    const double h = InitData::AllHeight() / 480;
    setFrame(ui::Rect(0, 0, width, InitData::AllHeight()));
    // Header and footer.
    searchBar_ = ui::make<ui::SearchBar>(ui::Rect(0, 0, width, 35 * h));
    searchBar_->setDelegate(ui::shared(this));
    footerBackView_ = ui::make<ui::View>(ui::Rect(0, 0, width, 50 * h + 20));
    searchButton_ = ui::makeButton(ui::Rect(20, 20, width - 40, 35 * h), "搜索",
                                   {gfx::Font::system(16), gfx::Color::white(), gfx::TextAlign::Center},
                                   {.background = gfx::Color::rgb(251, 86, 64), .cornerRadius = 10});
    searchButton_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                             &SearchCompanyView::searchButtonClicked);
    footerBackView_->addSubview(searchButton_);
    // The table.
    tableView_ = ui::make<ui::TableView>(ui::Rect(0, 0, width, InitData::AllHeight() - 114 * h),
                                         ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(gfx::Color::rgb(238, 239, 240));
    tableView_->setDataSource(ui::shared(this));
    tableView_->setDelegate(ui::shared(this));
    tableView_->setTableHeaderView(searchBar_);
    tableView_->setTableFooterView(footerBackView_);
    addSubview(tableView_);
}

// Null for a row out of range and also until cellForRow has built that row's cell, so callers must
// check the result.
ui::Label* SearchCompanyView::valueLabel(int row) const {
    if (row < 0 || size_t(row) >= cells_.size() || !cells_[size_t(row)]) return nullptr;
    return dynamic_cast<ui::Label*>(cells_[size_t(row)]->viewWithTag(kValueTagBase + row));
}

int SearchCompanyView::numberOfRows(ui::TableView&, int) {
    return int(sourceArr_.size());
}

std::optional<double> SearchCompanyView::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::TableViewCellPtr SearchCompanyView::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
    const size_t row = size_t(indexPath.row);
    if (cells_.size() < sourceArr_.size()) cells_.resize(sourceArr_.size());
    // Handing back the same cell keeps a chosen value on show; a fresh cell would start with an
    // empty label.
    if (cells_[row]) return cells_[row];
    const gfx::Color grey = gfx::Color::rgb(107, 108, 110);
    auto cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "cell");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(ui::TableViewCellAccessory::DisclosureIndicator);
    cell->textLabel().setText(sourceArr_[row]);
    cell->textLabel().setFont(gfx::Font::boldSystem(14));
    cell->textLabel().setTextColor(grey);
    // On a 320 pt wide form the label spans 140 to 290, leaving 30 pt at the right edge for the
    // disclosure arrow.
    auto value =
        ui::makeLabel(ui::Rect(bounds().width() - 180, 10, 150, 25), "", {gfx::Font::system(14), grey});
    value->setTag(kValueTagBase + int(row));
    cell->contentView().addSubview(value);
    cells_[row] = cell;
    return cell;
}

void SearchCompanyView::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    searchBar_->resignFirstResponder();
    if (didSelectCell_) didSelectCell_(indexPath);
}

void SearchCompanyView::searchButtonClicked() {
    searchBar_->resignFirstResponder();
    if (searchButtonClick_) searchButtonClick_(searchBar_->text());
}

void SearchCompanyView::searchBarSearchButtonClicked(ui::SearchBar&) {
    searchButtonClicked();
}
