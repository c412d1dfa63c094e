#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/NewsTableViewCell.h"
#include "browse/SideMenu.h"
#include "frame/KSRefreshView.h"
#include "frame/PagedList.h"
#include "frame/SuperViewController.h"
#include "records/T_News.h"
#include "records/T_category.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}  // namespace ui

// "新闻资讯": the news of the current branch site, 10 a page, pull down to reload and pull up for
// more; a side menu of the news categories reloads the list with the chosen category; a row opens
// the article.
class NewsViewController : public SuperViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public KSRefreshViewDelegate {
  public:
    static constexpr int kPageSize = 10;
    static constexpr int kCellTagBase = 2000;

    NewsViewController();
    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    // ---- actions
    // The bar button: opens the category menu (fetching the categories the first time, and again
    // after a failed fetch) or closes it.
    void subMenuClicked();
    // A category row of the menu (index 1: the first category).
    void selectThis(int index);

    void refreshViewDidLoading(KSRefreshView& view) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

    const frame::PagedList<T_News>& list() const { return list_; }
    const std::shared_ptr<ui::TableView>& table() const { return table_; }
    const std::shared_ptr<KSDefaultHeadRefreshView>& header() const { return header_; }
    const std::shared_ptr<KSDefaultFootRefreshView>& footer() const { return footer_; }
    const SideMenu& menu() const { return menu_; }
    int typeId() const { return typeId_; }

  private:
    // The category menu, with the categories known (or none after a failure).
    void openMenu();
    frame::PagedList<T_News>::Fetch fetch() const;

    frame::PagedList<T_News> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<KSDefaultHeadRefreshView> header_;
    std::shared_ptr<KSDefaultFootRefreshView> footer_;
    SideMenu menu_;
    std::optional<std::vector<T_category>> categories_;
    int typeId_ = 0;
};
