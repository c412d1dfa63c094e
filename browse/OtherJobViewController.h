#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "browse/DragEndFooter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}  // namespace ui

// The jobs of one company, 8 a page, under "共有%d个职位正在招聘"; a drag past the end of the list loads
// the next page (asked by its index: 0, 1, 2...), a row opens the job's company page. The opener gives
// the company with setCompanyID and the current id (InitData::setPid) before the push; both are read on
// the first appearance.
class OtherJobViewController : public SuperViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
  public:
    static constexpr int kPageSize = 8;
    static constexpr double kRowHeight = 87;

    void setCompanyID(int companyID);

    void viewDidLoad() override;
    void viewCanBeSee() override;

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  private:
    using Page = std::optional<std::vector<T_AddJob>>;
    void firstLoad();
    void drawView();
    void loadDataBegin();

    int companyID_ = 0;
    int JID_ = 0;
    std::vector<T_AddJob> dataSource_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::shared_ptr<ui::Label> countLabel_;
    bool loaded_ = false;        // the first page has come
    bool firstLoading_ = false;  // the first page is under way
    DragEndFooter paging_;
    // Until the first page has come, a failed load says so, and a tap on that asks again.
    frame::LoadFailedNotice failed_{[this] { firstLoad(); }};
};
