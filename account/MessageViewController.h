#pragma once
#include <memory>
#include <vector>

#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/SuperViewController.h"
#include "records/T_Pms.h"
#include "ui/TableView.h"

// "消息提醒": the logged-in person's site messages, eight a page with `start` the number held. Pulling
// down reloads, pulling up asks for the next page 2 s later; every return to the
// screen reloads from the top. "清空" deletes every message loaded so far; a row opens the message.
class MessageViewController : public SuperViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public KSRefreshViewDelegate {
  public:
    static constexpr int kPageSize = 8;
    static constexpr double kCellHeight = 84;

    MessageViewController();
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    void refreshViewDidLoading(KSRefreshView& view) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // "清空": deletes the loaded messages, the last first, off the main thread; the list then keeps
    // only those whose delete the service refused.
    void cleanButClick();

    void drawView();
    void listChanged();
    void removeDeleted(const std::vector<int>& deleted);

    frame::PagedList<T_Pms> list_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::shared_ptr<KSDefaultHeadRefreshView> head_;
    std::shared_ptr<KSDefaultFootRefreshView> foot_;
    std::shared_ptr<ui::View> picture_;
};
