/*
 * Turns either kind of job record into the same plain rows and shows them in a table, or shows a
 * picture when there are none. setDataSource fills rows_ and then calls build, which decides
 * between the two views by looking at rows_. The table callbacks read rows_ afterwards, and a
 * chosen row hands its job id to the company page.
 */
#include "browse/JobListViewController.h"

#include "browse/JobDetailViewController.h"
#include "core/InitData.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/PagedList.h"
#include "ui/Make.h"

namespace {

// Works for both record types because they name these five fields alike. An absent list gives no
// rows, the same as an empty one.
template <class Record>
std::vector<JobListViewController::Row> rowsOf(const std::optional<std::vector<Record>>& jobs) {
    std::vector<JobListViewController::Row> rows;
    if (!jobs) return rows;
    for (const Record& job : *jobs)
        rows.push_back({job.ID, job.jobs_name, job.companyname, job.refreshtime, job.wage_cn});
    return rows;
}

}  // namespace

void JobListViewController::viewDidLoad() {
    view()->setBackgroundColor(gfx::Color::white());
}

void JobListViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("列表");
}

void JobListViewController::setDataSource(const std::optional<std::vector<T_AddJob>>& jobs) {
    rows_ = rowsOf(jobs);
    build();
}

void JobListViewController::setDataSource(const std::optional<std::vector<T_MapJob>>& jobs) {
    rows_ = rowsOf(jobs);
    build();
}

// Removes whichever view an earlier call left, so the table and the picture never show together.
// rows_ must be filled first.
void JobListViewController::build() {
    if (table_) table_->removeFromSuperview();
    if (empty_) empty_->removeFromSuperview();
    table_.reset();
    empty_.reset();
    if (rows_.empty()) {
        empty_ = frame::noDataView();
        view()->addSubview(empty_);
        return;
    }
    table_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()),
                                     ui::TableViewStyle::Plain);
    table_->setBackgroundColor(gfx::Color::white());
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    view()->addSubview(table_);
}

int JobListViewController::numberOfRows(ui::TableView&, int) {
    return int(rows_.size());
}

ui::TableViewCellPtr JobListViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    const Row& row = rows_[size_t(indexPath.row)];
    // The cell may have served another row before, so all four texts are set each time.
    auto cell = ui::dequeue<CollectionTableViewCell>(table, "job");
    cell->setTitle(row.jobs_name);
    cell->setMessage(row.companyname);
    cell->setTime(row.wage_cn);
    cell->setValue(row.refreshtime);
    return cell;
}

std::optional<double> JobListViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void JobListViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    auto stack = myNavigationController();
    // The row is checked before its id is read; without a navigation stack there is nowhere to
    // push the page.
    if (!stack || indexPath.row < 0 || size_t(indexPath.row) >= rows_.size()) return;
    auto page = ui::make<JobDetailViewController>();
    page->setJid(rows_[size_t(indexPath.row)].ID);
    stack->pushAndDisplayViewController(page);
}
