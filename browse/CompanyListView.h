/*
 * Shows company rows in a table and hands a tapped row's index path to a callback set by the
 * owner. The table draws from a row vector held here, so new rows appear on screen once they have
 * been stored and the table, reached through its accessor, has been reloaded.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "records/T_CompanyList.h"
#include "ui/TableView.h"
#include "ui/View.h"

// The company list's table: one 112-point row per company; a tap tells `selectedCell`.
class CompanyListView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    CompanyListView(const ui::Rect& frame, std::vector<T_CompanyList> rows);

    // Replaces the rows (the caller reloads the table).
    void setSourceArr(std::vector<T_CompanyList> rows) { sourceArr_ = std::move(rows); }
    const std::vector<T_CompanyList>& sourceArr() const { return sourceArr_; }
    void setSelectedCell(std::function<void(const ui::IndexPath&)> selected) {
        selectedCell_ = std::move(selected);
    }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  protected:
    void didMake() override;

  private:
    // Rows are taken by value, so an owner that keeps its own vector must replace both together,
    // or a tapped index will point at a different company there.
    std::vector<T_CompanyList> sourceArr_;
    std::function<void(const ui::IndexPath&)> selectedCell_;
    std::shared_ptr<ui::TableView> tableView_;
};
