#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/DragEndFooter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "records/T_Simple.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class Button;
}  // namespace ui

// "微商圈": the micro job posts and micro resumes of the current branch site, 10 a page. Two tabs
// switch the list, a keyword field with "搜索" searches the shown list, a drag past the end of the
// list loads the next page, a row opens the post, and the button at the bottom opens the form that
// publishes a post of the shown kind. The tab selected, the tabs' looks and the publish button always
// agree. A list's pages all go with the tab and keyword of its first page; a page asked for an earlier
// list is dropped.
class DistrictCenterViewController : public SuperViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::TextFieldDelegate {
  public:
    static constexpr int kPageSize = 10;
    enum Tab { JobPosts = 1, Resumes = 2 };
    static constexpr int kPublishPost = 3;
    static constexpr int kPublishResume = 4;
    static constexpr int kFieldTag = 1000;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void viewCannotBeSee() override;

    bool textFieldShouldReturn(ui::TextField& field) override;
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  private:
    // What a list is asked with: every page of one list goes with its first page's.
    struct Query {
        int tab = JobPosts;
        std::string key;
        int site = 0;
    };
    using Page = std::optional<std::vector<T_Simple>>;
    static Page fetch(const Query& query, int start);

    // The tab's tap, "搜索" and the publish button.
    void tabTapped(ui::Control& tab);
    void searchClicked();
    void publishClicked();

    void drawView();
    void firstLoad();
    void reloadData();
    void loadDataBegin();
    void makeTable();
    // A first page taken, or its failure.
    void takeFirstPage(Page page);

    int selected_ = JobPosts;
    std::shared_ptr<ui::Button> zhaopin_, resume_, fabu_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::TableView> table_;
    std::vector<T_Simple> rows_;
    Query query_;
    frame::LoadFailedNotice failed_{[this] { reloadData(); }};
    frame::Loads loads_;    // a first page cancels the pages asked for before it
    DragEndFooter paging_;  // `last`: the latest page was not whole
};
