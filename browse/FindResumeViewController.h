#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "browse/RequirementView.h"
#include "frame/PagedList.h"
#include "frame/ScreenEntries.h"
#include "frame/SuperViewController.h"
#include "records/T_ApplyJob.h"
#include "records/T_category.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class Control;
}  // namespace ui
namespace kits {
class RefreshHeader;
class RefreshFooter;
}  // namespace kits
class CollectionTableViewCell;

// The jobs tab's result list, in one of three kinds: the jobs of the current branch site (the tab's
// root), its resumes, or the applications sent to the logged-in company's jobs. A bar of three filter
// menus lies over a list loaded 10 rows at a time: pull down to load it again, pull up for the next
// page. Every live list loads its first page again when the jobs tab is chosen (with the branch site
// chosen meanwhile), keeping its filters. A row opens the job page or the company's view of a resume;
// the applications load again when the company comes back after a remark there.
//
// Made with ui::make<FindResumeViewController>() it is the job list; made with a string (the keyword
// of the company's resume search, not kept), or made by name and given initWithString, it is the
// resume list. The kind, the presets and the
// filters are given before the push; the first load runs when the screen first comes to the top.
class FindResumeViewController : public SuperViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public RequirementDelegate,
                                 public frame::ResultListEntry {
  public:
    // The list kinds, as the list keeps them in `type`.
    enum Kind { Resumes = 0, Applications = 1, Jobs = 2 };
    static constexpr int kPageSize = 10;

    FindResumeViewController();
    explicit FindResumeViewController(const std::string& keyword);
    ~FindResumeViewController() override;
    // As made with the keyword: the resume list. Before the push.
    void initWithString(const std::string& keyword) override;

    void viewDidLoad() override;
    void viewCanBeSee() override;

    // Before the push: 2 gives the resume list, 1 the applications list; other values leave the kind.
    void setType(int type) override;
    // The kind, as the opener gave it (read back by the screens and tests that open the list).
    int type() const { return type_; }
    // Presets (before the push), each touching only its own filters; the bar does not show them.
    void setDistrictAndJobs(const std::string& district, const std::string& jobs, int experience,
                            int education, const std::string& key) override;
    void setDistrictAndTrade(const std::string& district, const std::string& trade, const std::string& jobs,
                             const std::string& publishTime, const std::string& key) override;

    // A row of the open filter menu was chosen.
    void requirementThis(int index) override;

    // ---- table
    int numberOfRows(ui::TableView& table, int section) override;
    ui::TableViewCellPtr cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  private:
    // The jobs tab was chosen: the first page again, filters kept, rows shown until it arrives.
    void changeSubsite();

    // ---- the filter bar
    // The three menu titles of the kind.
    std::vector<std::string> getMenu() const;
    // The options of one menu (blocking: off the main thread); none when the service gave none.
    std::optional<std::vector<T_category>> getMenuContent(int menu) const;
    // A bar button was tapped: opens its menu, closes it when it is the open one, or switches.
    void selectThis(ui::Button& button);
    // The bar button of a menu (null before the first load), and the arrow beside its title.
    ui::Button* menuButton(int menu) const;
    ui::Button* menuArrow(int menu) const;

    // What one request of the kind sends, taken when a load starts.
    struct Query {
        int type = Jobs;
        int wage = 0, educationid = 0, experienceid = 0, current = 0, jid = 0, remarkid = 0;
        std::string district, jobs, trade, publishTime, key;
        int subsite = 0;
        std::string username, userpwd;
    };
    Query query() const;
    static std::optional<std::vector<T_ApplyJob>> requestPage(const Query& query, int start);
    // The first page again with the filters as they are now. A failed request leaves what shows (the
    // list's failed notice when nothing showed yet).
    void load(bool overlay);
    void build();
    // Sizes the table to end at the tab bar while one shows, else at the bottom of the screen.
    void fitTable();
    void buildBar();
    void closeMenu();
    void menuTapped(ui::Control& sender);
    void showMenu(int menu, std::vector<T_category> options);
    void listChanged();
    void takeOverlayDown();
    void setMenuSelected(int menu, bool selected);
    // Keeps a menu's title and its arrow apart (after the title changed).
    void placeArrow(int menu);

    int type_;
    int wage_ = 0, educationid_ = 0, experienceid_ = 0, current_ = 0, jid_ = 0, remarkid_ = 0;
    std::string district_, jobs_, trade_, publishTime_, key_;

    frame::PagedList<T_ApplyJob> list_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::shared_ptr<frame::ListRefreshView> headerLink_, footerLink_;
    bool built_ = false;
    // The table was sized inside a tab bar controller (a tab's own list is built before it is in one).
    bool fitted_ = false;
    bool overlayUp_ = false;
    // One filled cell per row, with the row it was filled from.
    std::vector<std::pair<T_ApplyJob, std::shared_ptr<CollectionTableViewCell>>> cells_;

    std::shared_ptr<ui::View> bar_;
    std::array<std::shared_ptr<ui::Button>, 3> menuButtons_{};
    std::array<std::shared_ptr<ui::Button>, 3> arrows_{};
    int selected_ = -1;  // the menu whose list is open (or being fetched), -1 when none
    std::vector<T_category> reqArr_;
    std::shared_ptr<RequirementView> openList_;

    base::NotificationCenter::Token reload_;
    // A remark was made since the applications loaded: they load again when back on top.
    bool stale_ = false;
    base::NotificationCenter::Token remarked_;
};
