#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_AddJob.h"
#include "records/T_MapJob.h"
#include "ui/TableView.h"

// A list of jobs another screen already holds (the shake search's or the map search's), titled
// "列表"; it asks the service nothing. An empty list shows only the no-data picture. A row opens the
// company page of its job.
class JobListViewController : public SuperViewController,
                              public frame::JobListEntry,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
  public:
    static constexpr double kRowHeight = 81;
    // What a row shows, the same from either kind of record.
    struct Row {
        int ID = 0;
        std::string jobs_name, companyname, refreshtime, wage_cn;
    };

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Once, before the push; builds the list at once.
    void setDataSource(const std::optional<std::vector<T_AddJob>>& jobs);
    void setDataSource(const std::optional<std::vector<T_MapJob>>& jobs);
    void setDataSource(const std::vector<T_AddJob>& jobs) override {
        setDataSource(std::optional<std::vector<T_AddJob>>(jobs));
    }

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    void build();

    std::vector<Row> rows_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> empty_;
};
