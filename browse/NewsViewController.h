#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/NewsTableViewCell.h"
#include "browse/SideMenuList.h"
#include "records/T_News.h"
#include "records/T_category.h"

// "新闻资讯": the news of the current branch site, 10 a page, pull down to reload and pull up for
// more; a side menu of the news categories reloads the list with the chosen category; a row opens
// the article.
class NewsViewController : public SideMenuList<T_News> {
  public:
    static constexpr int kPageSize = 10;
    static constexpr int kCellTagBase = 2000;

    NewsViewController();
    void viewCanBeSee() override;

    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // The bar button: opens the category menu (fetching the categories the first time, and again
    // after a failed fetch) or closes it.
    void subMenuClicked();
    // A category row of the menu (index 1: the first category).
    void selectThis(int index) override;
    // The category menu, with the categories known (or none after a failure).
    void openMenu();
    frame::PagedList<T_News>::Fetch fetch() const override;

    std::optional<std::vector<T_category>> categories_;
    int typeId_ = 0;
};
