#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/SearchBar.h"
#include "ui/TableView.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

// The company search form: a keyword bar over four rows ("地区", "行业", "公司性质", "公司规模"), each
// showing its chosen value, and the "搜索" button under them.
class SearchCompanyView : public ui::View,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate,
                          public ui::SearchBarDelegate {
  public:
    SearchCompanyView();

    void setDidSelectCell(std::function<void(const ui::IndexPath&)> block) {
        didSelectCell_ = std::move(block);
    }
    void setSearchButtonClick(std::function<void(const std::string&)> block) {
        searchButtonClick_ = std::move(block);
    }
    // The value label of a row (tag 100 + row).
    ui::Label* valueLabel(int row) const;

    const std::vector<std::string>& sourceArr() const { return sourceArr_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::Button>& searchButton() const { return searchButton_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

  protected:
    void didMake() override;

  private:
    void searchButtonClicked();

    std::vector<std::string> sourceArr_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::View> footerBackView_;
    std::shared_ptr<ui::Button> searchButton_;
    std::shared_ptr<ui::TableView> tableView_;
    // The rows' cells, made once: the value labels keep their texts.
    std::vector<ui::TableViewCellPtr> cells_;
    std::function<void(const ui::IndexPath&)> didSelectCell_;
    std::function<void(const std::string&)> searchButtonClick_;
};
