#include "browse/SubsiteViewController.h"

#include "core/InitData.h"
#include "frame/ScreenLoad.h"
#include "net/ITF_Other.h"
#include "ui/Label.h"
#include "ui/Make.h"
#include "ui/TableViewCell.h"

void SubsiteViewController::viewDidLoad() {
    table_ = ui::make<ui::TableView>(ui::Rect(0, 0, InitData::Width(), InitData::Height()));
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    view()->addSubview(table_);
}

void SubsiteViewController::viewCanBeSee() {
    ScreenStub::viewCanBeSee();
    frame::load(
        this, [] { return ITF_Other().getSubSite(); },
        [](SubsiteViewController& s, std::optional<std::vector<T_Subsite>> sites) {
            s.sites_ = sites.value_or(std::vector<T_Subsite>{});
            s.table_->reloadData();
        });
}

int SubsiteViewController::numberOfRows(ui::TableView&, int) {
    return int(sites_.size());
}

ui::TableViewCellPtr SubsiteViewController::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<ui::TableViewCell>(table, "subsite");
    cell->textLabel().setText(sites_[size_t(indexPath.row)].s_sitename);
    return cell;
}

void SubsiteViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    pick(size_t(indexPath.row));
}

void SubsiteViewController::pick(size_t row) {
    if (row >= sites_.size()) return;
    record("pick " + sites_[row].s_sitename);
    InitData::setSubsite(sites_[row]);
    if (auto stack = myNavigationController()) {
        stack->setReturnBtnHidden(true);
        stack->popViewControllers(1);
    }
}
