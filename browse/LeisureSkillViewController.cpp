/*
 * Lists skills page by page, either all those of the branch site or those matching a keyword. The
 * first load, the notification, a pull down and a search all end in takeFirstPage, which replaces
 * the rows and restarts the paging; a pull up appends the next page with the same keyword. start_
 * is the last page that brought rows, last_ says that no more are expected, and answered_ that a
 * first page has come at least once.
 */
#include "browse/LeisureSkillViewController.h"

#include "base/OwnedTimer.h"
#include "browse/LeiSureSkillTableViewCell.h"
#include "core/InitData.h"
#include "frame/LoadFailedNotice.h"
#include "frame/PagedList.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "kits/RefreshViews.h"
#include "net/ITF_Other.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/LayoutConstraint.h"
#include "ui/Make.h"

namespace {

// The cell's lowest label ends at 54 + 16 = 70, which leaves 7 points beneath it.
constexpr double kRowHeight = 77;
constexpr int kNoDataTag = 2000;

// The width of the text in the 15-point bold font, wrapped at characters within the row.
double boldWidth(const std::string& text) {
    gfx::TextLayout layout;
    layout.text = text;
    // Has to match the font of the cell's skill and name labels, or their widths would not fit the
    // texts.
    layout.font = gfx::Font::boldSystem(15);
    layout.width = InitData::AllWidth();
    layout.height = 150;
    layout.lineBreak = gfx::LineBreak::CharWrap;
    return layout.measure().width;
}

}  // namespace

// Gives 0 when no branch site is chosen. The loads call it as they start, so each request keeps
// the site of that moment.
int LeisureSkillViewController::subsiteId() {
    const auto site = InitData::getSubsite();
    return site ? site->s_id : 0;
}

void LeisureSkillViewController::viewDidLoad() {
    reload_ = base::NotificationCenter::defaultCenter().add(
        "LeisureSkillViewController", nullptr,
        base::whileAlive(ui::shared(this),
                         [](LeisureSkillViewController& s, const base::Notification&) { s.getData(); }));
    // Sizes scale with the view: at a height of 960, h is 2 and the search bar is given 60 points.
    const double h = view()->bounds().height() / 480;
    const double width = InitData::AllWidth();
    searchBar_ = ui::make<ui::SearchBar>(ui::Rect(0, 0, width, h * 30));
    searchBar_->setDelegate(ui::shared(this));
    searchBar_->setPlaceholder("请输入关键字");
    // Read back from the bar, so the table starts exactly where the bar ends.
    const double barHeight = searchBar_->frame().height();
    tableView_ = ui::make<ui::TableView>(
        ui::Rect(0, barHeight, width, InitData::AllHeight() - barHeight - h * 44 - 49),
        ui::TableViewStyle::Plain);
    tableView_->setDataSource(ui::shared(this));
    tableView_->setDelegate(ui::shared(this));
    tableView_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    footer_ = kits::RefreshFooter::make(
        base::whileAlive(ui::shared(this), [](LeisureSkillViewController& s) { s.loadNextPage(); }));
    header_ = kits::RefreshHeader::make(
        base::whileAlive(ui::shared(this), [](LeisureSkillViewController& s) { s.pullDown(); }));
    tableView_->setFooter(footer_);
    tableView_->setHeader(header_);
    view()->addSubview(searchBar_);
    view()->addSubview(tableView_);
    // Last, because the reply uses the header, the footer and the table made above.
    getData();
}

void LeisureSkillViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) {
        stack->setNavigationBarColor(gfx::Color::rgb(247, 54, 61));
        stack->setBarTitle("闲余技能");
    }
}

void LeisureSkillViewController::touchesBegan(const ui::Touch&) {
    view()->endEditing(true);
}

// ---- loads

void LeisureSkillViewController::getData() {
    loads_.restart(
        this, frame::Overlay::Shown,
        [site = subsiteId()] { return ITF_Other().searchSkillByStart(0, kPageSize, site, std::nullopt); },
        [](LeisureSkillViewController& s, std::optional<std::vector<T_Skill>> rows) {
            // Comes before the rows are looked at, so the header stops spinning after a failed
            // load too.
            s.header_->endRefreshing();
            s.takeFirstPage(std::move(rows), std::nullopt);
        });
}

void LeisureSkillViewController::takeFirstPage(std::optional<std::vector<T_Skill>> rows,
                                               std::optional<std::string> keyword) {
    if (!rows) {
        // No reply, or refused: what shows stays (its keyword and paging too); before any page the
        // list says that it failed, never that there is no skill.
        if (!answered_) failed_.show(*tableView_, frame::LoadFailedNotice::centredIn(tableView_->bounds()));
        return;
    }
    answered_ = true;
    failed_.hide();
    // Stored only with the rows it belongs to. A failed search therefore leaves the old keyword,
    // and the next page still continues the list on screen.
    keyword_ = std::move(keyword);
    start_ = 0;
    footer_->resetNoMoreData();
    sourceArrayM_ = std::move(*rows);
    // Judges the new rows, so it has to follow their assignment.
    judgementData();
    tableView_->reloadData();
}

void LeisureSkillViewController::pullDown() {
    // Matters when the reload fails: the old rows stay, and the next pull up asks the service
    // again instead of reporting the end.
    last_ = false;
    getData();
}

void LeisureSkillViewController::loadNextPage() {
    if (!answered_) {
        // Nothing shows yet: the first page, not a further one.
        footer_->endRefreshing();
        getData();
        return;
    }
    if (last_) {
        footer_->endRefreshingWithNoMoreData();
        return;
    }
    // start_ moves only when rows arrive. After pages 0 and 1 it is 1; if page 2 comes back empty,
    // it stays 1 and last_ is set, so the pull after that ends without a request.
    const int page = start_ + 1;
    loads_.start(
        this, frame::Overlay::None,
        [site = subsiteId(), page, key = keyword_] {
            return ITF_Other().searchSkillByStart(page, kPageSize, site, key);
        },
        [page](LeisureSkillViewController& s, std::optional<std::vector<T_Skill>> rows) {
            if (rows && !rows->empty()) {
                s.sourceArrayM_.insert(s.sourceArrayM_.end(), rows->begin(), rows->end());
                s.start_ = page;
            } else if (rows) {
                s.last_ = true;
            }
            // A failed page changes nothing: the next pull asks for it again.
            s.tableView_->reloadData();
            s.footer_->endRefreshing();
        });
}

void LeisureSkillViewController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    // The request and its handler each keep a copy of the text, so typing on meanwhile doesn't
    // change what is searched or stored.
    const std::string& key = bar.text();
    loads_.restart(
        this, frame::Overlay::None,
        [site = subsiteId(), key] { return ITF_Other().searchSkillByStart(0, kPageSize, site, key); },
        [key](LeisureSkillViewController& s, std::optional<std::vector<T_Skill>> rows) {
            s.searchBar_->resignFirstResponder();
            s.takeFirstPage(std::move(rows), key);
        });
}

void LeisureSkillViewController::searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) {
    // An emptied bar holds one space, so a search sent from it carries that space as its keyword.
    if (text.empty()) bar.setText(" ");
}

// Shows or removes the no-data picture and sets last_ to match, so an empty list doesn't ask for a
// second page.
void LeisureSkillViewController::judgementData() {
    if (!sourceArrayM_.empty()) {
        if (noData_) noData_->removeFromSuperview();
        noData_.reset();
        last_ = false;
        return;
    }
    last_ = true;
    // A second empty result keeps the picture that is already there instead of stacking another.
    if (noData_) return;
    noData_ = frame::noDataView();
    noData_->setTag(kNoDataTag);
    noData_->setUserInteractionEnabled(false);  // pulls reach the table beneath
    view()->addSubview(noData_);
}

// ---- table

int LeisureSkillViewController::numberOfRows(ui::TableView&, int) {
    return int(sourceArrayM_.size());
}

std::optional<double> LeisureSkillViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

ui::TableViewCellPtr LeisureSkillViewController::cellForRow(ui::TableView& table,
                                                            const ui::IndexPath& indexPath) {
    auto cell = ui::dequeue<LeiSureSkillTableViewCell>(table, "LeiSureSkillTableViewCell");
    const T_Skill& row = sourceArrayM_[size_t(indexPath.row)];
    const std::string skill = row.skill_name.value_or("");
    cell->lab_address->setText("(" + row.residence + " " + row.education_cn + " " + row.experience_cn + ")");
    cell->lab_Name->setText(row.fullName);
    cell->lab_Skill->setText(skill);
    cell->lab_Timer->setText(row.time);
    cell->lab_Skilldesc->setText("(" + row.skill_desc + ")");
    // The cell places the name and the address by these widths, so a reused cell needs both set
    // again and a new layout.
    cell->lab_skillWith->setConstant(boldWidth(skill));
    cell->lab_nameWidth->setConstant(boldWidth(row.fullName));
    cell->setNeedsLayout();
    return cell;
}

void LeisureSkillViewController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
    // A negative row becomes a huge size_t and is turned away by the same test.
    if (size_t(indexPath.row) >= sourceArrayM_.size()) return;
    const T_Skill row = sourceArrayM_[size_t(indexPath.row)];
    searchBar_->resignFirstResponder();
    auto stack = myNavigationController();
    auto preview = ui::ClassRegistry::make("Preview1ViewController");
    // Checked before the tab bar is hidden, so a page that can't be opened leaves the bar as it
    // was.
    if (!stack || !preview) return;
    stack->setTabBarHidden(true);
    if (auto* entry = dynamic_cast<frame::ResumeShowEntry*>(preview.get())) entry->setPid(row.ID);
    stack->pushAndDisplayViewController(preview);
    // The title is set after the push, so it replaces any that the push itself put in the bar.
    const std::string title = row.skill_name.value_or("");
    preview->setTitle(title);
    stack->setBarTitle(title);
}
