#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/SideMenu.h"
#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/SuperViewController.h"
#include "records/T_Jobfair.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}  // namespace ui

// "招聘会": the job fairs of the current branch site within a time range, 8 a page, pull down to
// reload and pull up for more; a side menu chooses the time range; a row opens the fair.
class RecruitmentViewController : public SuperViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public KSRefreshViewDelegate {
  public:
    static constexpr int kPageSize = 8;
    // The range sent before any choice ("近两月").
    static constexpr int kDefaultRange = 60;

    RecruitmentViewController();
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void subMenuClicked();
    // A menu row by its index (0: the heading, which does nothing).
    void selectThis(int index);

    void refreshViewDidLoading(KSRefreshView& view) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    int sttr() const { return sttr_; }
    const frame::PagedList<T_Jobfair>& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<KSDefaultHeadRefreshView>& header() const { return header_; }
    const std::shared_ptr<KSDefaultFootRefreshView>& footer() const { return footer_; }
    const SideMenu& menu() const { return menu_; }

  private:
    frame::PagedList<T_Jobfair>::Fetch fetch() const;

    frame::PagedList<T_Jobfair> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<KSDefaultHeadRefreshView> header_;
    std::shared_ptr<KSDefaultFootRefreshView> footer_;
    SideMenu menu_;
    int sttr_ = kDefaultRange;
};
