#pragma once
#include <memory>
#include <optional>

#include "employer/ManageTableViewCell.h"
#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

// "职位管理": the jobs the company published, eight a page, `start` the number of jobs held.
// Pulling down reloads; pulling up asks for the next page 2 s later. A tap on a
// job opens its action row (view, refresh, edit, applications, delete) right under it; a second tap
// closes it, a tap on another job moves it there. "发布" opens the publishing form when the
// company's publishing mode allows it. The table is made anew each time the list comes to the top
// and dropped when another screen covers it, so a return shows the service's list again.
class ManageViewController : public SuperViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public KSRefreshViewDelegate,
                             public ManageTableViewCellDelegate {
  public:
    static constexpr int kPageSize = 8;
    static constexpr int kNoneOpen = 9999;
    enum Action { View = 0, Refresh, Edit, Applications, Delete };

    ManageViewController();
    ~ManageViewController() override;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void refreshViewDidLoading(KSRefreshView& view) override;
    void managetableViewCellSelected(int action) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // The jobs held, without the action row.
    const std::vector<T_AddJob>& jobs() const;

    // The bar button "发布".
    void save();

    void drawView();
    void dropTable();
    void listChanged();
    void closeActionRow(bool animated);
    void jobDeleted(int jid);
    // The job under the open action row (none when none is open).
    std::optional<T_AddJob> openJob() const;

    std::unique_ptr<frame::PagedList<T_AddJob>> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<KSDefaultHeadRefreshView> head_;
    std::shared_ptr<KSDefaultFootRefreshView> foot_;
    std::shared_ptr<ui::View> picture_;
    std::shared_ptr<ui::Button> publishBut_;
    int open_ = kNoneOpen;
};
