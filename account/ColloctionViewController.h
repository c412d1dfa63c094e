#pragma once
#include <memory>
#include <string>
#include <variant>

#include "base/NotificationCenter.h"
#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_ApplyJob.h"
#include "records/T_CareMe.h"
#include "records/T_Collection.h"
#include "records/T_Interview.h"
#include "ui/TableView.h"

class CollectionTableViewCell;

// One list screen for eight kinds of member records, chosen by a type before the push. A person's:
// 0 the applications sent from one resume, 1 the companies that followed it, 2 the interview
// invitations for it, 3 the favourite jobs. A company's: 4 the applications to one of its jobs (the
// job stored with InitData::setPid), 5 the resumes it downloaded, 6 the interview invitations it sent,
// 7 its favourite resumes. Eight records a page, `start` the number held; pulling down reloads,
// pulling up asks for the next page 2 s later. A row opens the job page, the company page or the
// company's view of the resume; coming back after a remark there, the received applications load
// their first page again.
class ColloctionViewController : public SuperViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public KSRefreshViewDelegate,
                                 public frame::RecordListEntry {
  public:
    static constexpr int kPageSize = 8;
    static constexpr double kCellHeight = 81;
    using Record = std::variant<T_ApplyJob, T_CareMe, T_Interview, T_Collection>;

    ColloctionViewController();

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // The list type (0 to 7) and the resume that types 0 to 2 send; before the push.
    void setType(int type, int pid) override;
    // The bar title, once the screen is on a stack (the type's title comes back on the next return).
    void setTitle(const std::string& title) override;
    int type() const { return type_; }
    int pid() const { return pid_; }
    // The bar title of a type; empty outside 0 to 7.
    static std::string titleOf(int type);

    void refreshViewDidLoading(KSRefreshView& view) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    // The list, its table and its pull-up view, for the record-list benchmark, which pages the
    // list without a person's pulls.
    const frame::PagedList<Record>& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& mainTableView() const { return mainTableView_; }
    const std::shared_ptr<KSDefaultFootRefreshView>& footView() const { return foot_; }

    // Fills a new cell from a record of the type (public for the benchmark and the tests).
    static void fill(CollectionTableViewCell& cell, int type, const Record& record);

  private:
    void drawView();
    frame::PagedList<Record>::Page fetch(frame::PageQuery query) const;
    void listChanged();

    int type_ = 0;
    int pid_ = 0;
    frame::PagedList<Record> list_;
    std::shared_ptr<ui::TableView> mainTableView_;
    std::shared_ptr<KSDefaultHeadRefreshView> head_;
    std::shared_ptr<KSDefaultFootRefreshView> foot_;
    std::shared_ptr<ui::View> picture_;
    // A remark was made since the list loaded (received applications): it loads again when back on top.
    bool stale_ = false;
    base::NotificationCenter::Token remarked_;
};
