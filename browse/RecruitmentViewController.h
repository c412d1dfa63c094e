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
class Label;
class ScrollView;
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

// "招聘会详情": one job fair, loaded again each time the screen comes to the top: title, dates, place
// with a map button, introduction, industries taking part, contact with a call button. A load that
// fails keeps what was shown; with nothing loaded yet the screen shows no values, and a tap on it
// loads again.
class RecruitmentDetailViewController : public SuperViewController {
  public:
    void viewDidLoad() override;
    void viewCanBeSee() override;

    void setRID(int id) { rid_ = id; }
    int rid() const { return rid_; }
    const std::optional<T_Jobfair>& jobfair() const { return jobfair_; }

    // Opens the map at the fair's place (nothing without a place).
    void locationClick();
    // Dials the number shown beside the button (nothing without one).
    void call();

    const std::shared_ptr<ui::ScrollView>& content() const { return backView_; }
    // The place and call buttons, null while not shown.
    ui::Button* placeButton() const { return place_.get(); }
    ui::Button* callButton() const { return call_.get(); }

  private:
    void load();
    void drawView();

    int rid_ = 0;
    std::optional<T_Jobfair> jobfair_;
    std::shared_ptr<ui::ScrollView> backView_;
    std::shared_ptr<ui::Button> place_, call_;
    std::shared_ptr<ui::Label> phone_;
};
