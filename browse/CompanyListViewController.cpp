/*
 * Runs a filtered, paged company list. A first page replaces the rows and resets the paging, while
 * later pages are appended, and in both cases the rows are copied into the list view before its
 * table reloads. The controller's own vector answers taps, so it has to stay row for row the same
 * as the view's copy. The filters are copied into each request, and the replies do the updating of
 * rows, paging state and notices.
 */
#include "browse/CompanyListViewController.h"

#include <cstdlib>

#include "base/OwnedTimer.h"
#include "browse/CompanyListView.h"
#include "browse/SearchCompanyViewController.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/PagedList.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/Make.h"

CompanyListViewController::~CompanyListViewController() = default;

std::shared_ptr<CompanyListViewController> CompanyListViewController::initWithSearchCompanyListByCitycategory(
    std::optional<std::string> area, std::optional<std::string> trade, std::optional<std::string> nature,
    std::optional<std::string> scale, std::optional<std::string> key) {
    // The braces fill the fields of CompanyListFilters by position, with trade landing in
    // industry. All five have the same type, so a swapped pair would still compile and send the
    // wrong filters.
    auto list = ui::make<CompanyListViewController>(CompanyListFilters{
        std::move(area), std::move(trade), std::move(nature), std::move(scale), std::move(key)});
    // Asked again at once: the later reply is the one shown.
    list->requestData();
    return list;
}

void CompanyListViewController::viewDidLoad() {
    buildUI();
    requestData();
}

void CompanyListViewController::buildUI() {
    view_ = ui::make<CompanyListView>(view()->bounds(), sourceArrayM_);
    view_->setBackgroundColor(gfx::Color::rgb(238, 239, 240));
    header_ = kits::RefreshHeader::make(
        base::whileAlive(ui::shared(this), [](CompanyListViewController& s) { s.requestData(); }));
    footer_ = kits::RefreshFooter::make(
        base::whileAlive(ui::shared(this), [](CompanyListViewController& s) { s.loadDataBegin(); }));
    view_->tableView()->setHeader(header_);
    view_->tableView()->setFooter(footer_);
    view_->setSelectedCell(base::whileAlive(
        ui::shared(this), [](CompanyListViewController& s, const ui::IndexPath& at) { s.cellSelected(at); }));
    view()->addSubview(view_);
}

void CompanyListViewController::viewCanBeSee() {
    auto stack = myNavigationController();
    if (!stack) return;
    stack->setBarTitle("企业招聘");
    auto search =
        ui::makeButton(ui::Rect(0, 0, 50, 35), "搜索", {gfx::Font::system(15), gfx::Color::white()});
    search->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &CompanyListViewController::searchClicked);
    stack->setRightBtn({search});
}

// Loads page 0, both for the first showing and for a pull on the header. The header is released
// before the reply is examined, so a failed load does not leave it spinning.
void CompanyListViewController::requestData() {
    loads_.restart(
        this, frame::Overlay::None,
        [f = filters_] {
            return ITF_Other().searchCompanyListByCitycategory(f.area, f.industry, f.nature, f.scale, 0,
                                                               f.key);
        },
        [](CompanyListViewController& s, std::optional<std::vector<T_CompanyList>> rows) {
            s.header_->endRefreshing();
            if (!rows) {
                // No reply, or refused: what shows stays (and so does the paging); before any page
                // the list says that it failed, never that there is no company.
                if (!s.answered_) {
                    ui::TableView& table = *s.view_->tableView();
                    s.failed_.show(table, frame::LoadFailedNotice::centredIn(table.bounds()));
                }
                return;
            }
            s.answered_ = true;
            s.failed_.hide();
            // Paging starts over with the new rows: start_ is the last page held, so the next pull
            // asks for page 1, and a list that had reached its end can grow again.
            s.start_ = 0;
            s.last_ = false;
            s.sourceArrayM_ = std::move(*rows);
            s.footer_->resetNoMoreData();
            s.view_->setSourceArr(s.sourceArrayM_);
            s.view_->tableView()->reloadData();
            s.noData();
        });
}

// Asks for the page after the last one held. Only an empty page marks the end: a page of 7 rows is
// appended, and the following pull gets the empty answer that sets last_.
void CompanyListViewController::loadDataBegin() {
    if (last_) {
        footer_->endRefreshing();
        return;
    }
    const int page = start_ + 1;
    loads_.start(
        this, frame::Overlay::None,
        [f = filters_, page] {
            return ITF_Other().searchCompanyListByCitycategory(f.area, f.industry, f.nature, f.scale, page,
                                                               f.key);
        },
        [page](CompanyListViewController& s, std::optional<std::vector<T_CompanyList>> rows) {
            if (rows && !rows->empty()) {
                s.sourceArrayM_.insert(s.sourceArrayM_.end(), rows->begin(), rows->end());
                // start_ advances only with rows in hand; after a failure on page 3 it is still 2,
                // so page 3 is requested again.
                s.start_ = page;
                s.view_->setSourceArr(s.sourceArrayM_);
            } else if (rows) {
                s.last_ = true;
            }
            // A failed page changes nothing: the next pull asks for it again.
            s.footer_->endRefreshing();
            s.view_->tableView()->reloadData();
        });
}

// Keeps at most one empty-list view: a second empty reply finds it in place and returns, and a
// reply with rows removes and drops it.
void CompanyListViewController::noData() {
    if (sourceArrayM_.empty()) {
        if (nodataView_) return;
        nodataView_ = frame::noDataView();
        // Over the list, letting pulls through to it.
        nodataView_->setUserInteractionEnabled(false);
        view()->addSubview(nodataView_);
        return;
    }
    if (nodataView_) nodataView_->removeFromSuperview();
    nodataView_.reset();
}

void CompanyListViewController::cellSelected(const ui::IndexPath& indexPath) {
    // The cast to size_t turns a negative row into a huge number, so this one test rejects both
    // ends of the range.
    if (size_t(indexPath.row) >= sourceArrayM_.size()) return;
    auto stack = myNavigationController();
    auto page = ui::ClassRegistry::make("JobDetailViewController");
    if (!stack || !page) return;
    // The page is made by class name and takes its company through the entry interface. The ID is
    // text: "42" becomes 42, and text without leading digits becomes 0.
    if (auto* entry = dynamic_cast<frame::CompanyPageEntry*>(page.get()))
        entry->setCompanyId(int(std::strtol(sourceArrayM_[size_t(indexPath.row)].ID.c_str(), nullptr, 10)));
    // The bar is cleared only after the checks above, so a tap that opens nothing leaves the
    // search button; viewCanBeSee installs it again.
    stack->setRightBtn({});
    stack->pushAndDisplayViewController(page);
}

void CompanyListViewController::searchClicked() {
    if (auto stack = myNavigationController())
        stack->pushAndDisplayViewController(ui::make<SearchCompanyViewController>());
}
