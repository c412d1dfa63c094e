#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frame/PagedList.h"
#include "frame/ScreenLoad.h"
#include "records/T_AddJob.h"
#include "records/T_Collection.h"
#include "ui/TableView.h"

namespace kits {
class RefreshHeader;
class RefreshFooter;
}  // namespace kits
namespace ui {
class Control;
}  // namespace ui

// The jobs of one company, 8 to a page (the start counts pages), with a pull-down header that loads
// the list again and a pull-up footer for the next page. Each row carries a favourite star: filled
// for the member's first 10 favourites (fetched when the list is made), and a person's tap on it
// keeps the job. The host is told of a row tap. Made with the company's id, then attached to a
// superview; the first page loads at once.
class PositionsView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    static constexpr int kPageSize = 8;
    static constexpr double kRowHeight = 97;

    PositionsView(const ui::Rect& frame, int companyId);
    std::string className() const override { return "PositionsView"; }

    void setDidSelected(std::function<void(const T_AddJob&)> block) { didSelected_ = std::move(block); }

    // The star of a row.
    void tapClick(ui::Control& star);

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const std::vector<T_AddJob>& sourceArr() const { return list_.rows(); }
    const frame::PagedList<T_AddJob>& list() const { return list_; }
    ui::TableView* tableView() const { return table_.get(); }
    kits::RefreshHeader* header() const { return header_.get(); }
    kits::RefreshFooter* footer() const { return footer_.get(); }
    bool isFavorite(int jobId) const;

  protected:
    void didMake() override;

  private:
    void getFavoriteData();

    int companyId_ = 0;
    frame::PagedList<T_AddJob> list_;
    std::vector<T_Collection> favoriteArray_;
    std::vector<int> collected_;  // jobs kept by a tap on their star
    std::function<void(const T_AddJob&)> didSelected_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::shared_ptr<frame::ListRefreshView> headerLink_, footerLink_;
    bool collecting_ = false;
    frame::Loads loads_;
};
