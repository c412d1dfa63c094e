#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenLoad.h"
#include "frame/SuperViewController.h"
#include "records/T_Skill.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace kits {
class RefreshHeader;
class RefreshFooter;
}  // namespace kits
namespace ui {
class View;
}

// The "闲余" tab's root: the spare-time skills persons offer, for the current branch site, ten at a
// time, with a search bar. Built with the tab bar, so the list loads at launch, and again each time
// the tab is chosen. A search pages within its results; a pull-down or the tab goes back to the
// whole list. A row opens the person's resume.
class LeisureSkillViewController : public SuperViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate {
  public:
    static constexpr int kPageSize = 10;

    void viewDidLoad() override;
    void viewCanBeSee() override;
    void touchesBegan(const ui::Touch& touch) override;

    // ---- search bar
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;

    // ---- table
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // The first page of the whole list (also on each "LeisureSkillViewController" notification).
    void getData();
    void pullDown();
    void loadNextPage();
    void judgementData();
    // A first page (of the list, or of a search for `keyword`) taken, or its failure.
    void takeFirstPage(std::optional<std::vector<T_Skill>> rows, std::optional<std::string> keyword);
    static int subsiteId();

    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::shared_ptr<ui::View> noData_;
    std::vector<T_Skill> sourceArrayM_;
    int start_ = 0;
    bool last_ = false;
    // The keyword of the results shown: none for the whole list.
    std::optional<std::string> keyword_;
    // A first page or a search cancels what was asked for before it.
    bool answered_ = false;  // a first page has come
    frame::LoadFailedNotice failed_{[this] { getData(); }};
    frame::Loads loads_;
    base::NotificationCenter::Token reload_;
};
