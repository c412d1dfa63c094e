/*
 * Shows a fixed set of company rows in a table and reports taps to a callback. The rows are moved
 * in at construction, and didMake then builds the table with this view as both its data source and
 * delegate. The table asks back for the count, height and cells, all answered from the same
 * vector.
 */
#include "browse/CompanyListView.h"

#include "browse/CompanyListTableViewCell.h"
#include "kits/ImageLoader.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

CompanyListView::CompanyListView(const ui::Rect& frame, std::vector<T_CompanyList> rows)
    : ui::View(frame), sourceArr_(std::move(rows)) {}

void CompanyListView::didMake() {
    ui::View::didMake();
    setBackgroundColor(gfx::Color::white());
    const ui::Rect box = bounds();
    // The table stops 54 points short of the bottom: a view 504 high gets a table of 450.
    tableView_ =
        ui::make<ui::TableView>(ui::Rect(0, 0, box.width(), box.height() - 54), ui::TableViewStyle::Plain);
    // Wired here and not in the constructor, where no shared pointer owns the view yet.
    tableView_->setDataSource(ui::shared(this));
    tableView_->setDelegate(ui::shared(this));
    tableView_->setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, box.width(), 0)));
    addSubview(tableView_);
}

int CompanyListView::numberOfRows(ui::TableView&, int) {
    return int(sourceArr_.size());
}

std::optional<double> CompanyListView::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return CompanyListTableViewCell::kHeight;
}

ui::TableViewCellPtr CompanyListView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<CompanyListTableViewCell>(table, "CompanyListTableViewCell");
    cell->setFrame(ui::Rect(0, 0, table.bounds().width(), CompanyListTableViewCell::kHeight));
    const T_CompanyList& row = sourceArr_[size_t(indexPath.row)];
    // A reused cell still holds its former row's contents, so every label and the logo are set on
    // each call, even for empty values.
    cell->lab_companyName->setText(row.companyname);
    cell->lab_positionNumber->setText("职位（" + row.jobs_num + "）");
    cell->lab_size->setText(row.nature_cn);
    cell->lab_address->setText(row.district_cn);
    cell->lab_industry->setText(row.trade_cn);
    cell->lab_date->setText(row.refreshtime);
    kits::ImageLoader::shared().setImage(*cell->lab_logo, row.logo);
    return cell;
}

void CompanyListView::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // Without a callback a tap does nothing.
    if (selectedCell_) selectedCell_(indexPath);
}
