/*
 * Shows two kinds of short posts, jobs and resumes, under one pair of tabs with a keyword search
 * and a publish button. A tab change or a search builds a new query and loads from the start;
 * dragging appends pages for that same query. The query is kept apart from the selected tab and
 * the text field, because rows must be drawn, opened and extended as the kind they were asked for.
 * First pages pass through one method, which creates the table when it is first needed.
 */
#include "browse/DistrictCenterViewController.h"

#include <utility>

#include "browse/MicroZhaoPinViewController.h"
#include "browse/PublicJobViewController.h"
#include "core/InitData.h"
#include "frame/CollectionTableViewCell.h"
#include "frame/LoadFailedNotice.h"
#include "frame/ScreenEntries.h"
#include "frame/ScreenLoad.h"
#include "gfx/Image.h"
#include "net/ITF_Other.h"
#include "ui/Button.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Make.h"

namespace {

const gfx::Color kBorder = gfx::Color::rgb(206, 206, 206);
const gfx::Color kOrange = gfx::Color::rgb(234, 103, 33);
constexpr double kTabsHeight = 37;
// The tabs and the search bar end at 37 + 40 = 77, so the table overlaps the bar by one point.
constexpr double kTableTop = 76;

// Gives 0 when no subsite is set. It is read for each new query, so a changed subsite takes effect
// at the next search or tab change.
int currentSiteId() {
    const auto site = InitData::getSubsite();
    return site ? site->s_id : 0;
}

}  // namespace

// Works from its arguments alone, so the load tasks can run it on a copied query while the screen
// moves on to another. start counts rows, not pages.
DistrictCenterViewController::Page DistrictCenterViewController::fetch(const Query& query, int start) {
    return query.tab == Resumes ? ITF_Other().SimpleResumeByStart(start, kPageSize, query.key, query.site)
                                : ITF_Other().simpleZhaoPinByStart(start, kPageSize, query.key, query.site);
}

void DistrictCenterViewController::viewDidLoad() {
    SuperViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    drawView();
}

void DistrictCenterViewController::drawView() {
    ui::View& root = *view();
    const double width = InitData::Width();

    // The tabs.
    auto tabs = ui::makeBox(ui::Rect(0, 0, width, kTabsHeight),
                            {.background = gfx::Color::white(), .borderWidth = 1});
    tabs->setBorderColor(kBorder);
    root.addSubview(tabs);
    // The tag is the tab's kind, and tabTapped compares it directly with selected_, so the tags
    // must remain the JobPosts and Resumes values.
    auto makeTab = [&](int tag, const char* title, double x) {
        auto tab =
            ui::makeButton(ui::Rect(x, 0, width / 2, kTabsHeight), title,
                           {gfx::Font::system(15), gfx::Color::rgb(53, 53, 53), gfx::TextAlign::Center});
        tab->setTitleColor(kOrange, ui::StateSelected);
        tab->setTag(tag);
        tab->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                       &DistrictCenterViewController::tabTapped);
        tabs->addSubview(tab);
        return tab;
    };
    zhaopin_ = makeTab(JobPosts, "微招聘", 0);
    resume_ = makeTab(Resumes, "微简历", width / 2);
    zhaopin_->setSelected(true);
    tabs->addSubview(ui::makeBox(ui::Rect(width / 2, 6, 1, kTabsHeight - 12), {.background = kBorder}));

    // The search bar.
    auto bar =
        ui::makeBox(ui::Rect(0, kTabsHeight, width, 40), {.background = gfx::Color::rgb(235, 235, 235)});
    root.addSubview(bar);
    auto box =
        ui::makeBox(ui::Rect(8, 5, width - 70, 30), {.background = gfx::Color::white(), .cornerRadius = 8});
    bar->addSubview(box);
    box->addSubview(ui::makeImageView(ui::Rect(6, 4, 22, 22), gfx::Image::named("searchBut.jpg")));
    box->addSubview(ui::makeBox(ui::Rect(33, 5, 1, 20), {.background = kBorder}));
    // Fits inside the box: at a width of 320 the box is 250 wide and the field runs from 40 to
    // 245.
    textField_ =
        ui::makeTextField(ui::Rect(40, 0, width - 115, 30), "请输入关键字...", {gfx::Font::system(13)});
    textField_->setTag(kFieldTag);
    textField_->setDelegate(ui::shared(this));
    box->addSubview(textField_);
    auto search =
        ui::makeButton(ui::Rect(width - 60, 0, 60, 40), "搜索",
                       {gfx::Font::system(15), gfx::Color::rgb(55, 117, 172), gfx::TextAlign::Center});
    search->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                      &DistrictCenterViewController::searchClicked);
    bar->addSubview(search);

    // Has to follow the creation of textField_, whose text goes into the first query.
    firstLoad();

    // The publish button.
    fabu_ = ui::makeButton(ui::Rect(0, InitData::Height() - 51, width, 51), "发布微招聘",
                           {gfx::Font::system(16), kOrange, gfx::TextAlign::Center},
                           {.background = gfx::Color::white(), .borderWidth = 1});
    fabu_->setBorderColor(gfx::Color::rgb(191, 191, 191));
    // The tag records which form the button opens; tabTapped changes it along with the title.
    fabu_->setTag(kPublishPost);
    fabu_->addTarget(ui::ControlEvent::TouchUpInside, ui::shared(this),
                     &DistrictCenterViewController::publishClicked);
    root.addSubview(fabu_);
}

void DistrictCenterViewController::viewCanBeSee() {
    if (auto stack = myNavigationController()) stack->setBarTitle("微商圈");
}

void DistrictCenterViewController::viewCannotBeSee() {
    view()->endEditing(true);
    if (auto stack = myNavigationController()) stack->setRightBtn({});
}

// Creates the table once; later calls return at once, so the paging helper is attached a single
// time.
void DistrictCenterViewController::makeTable() {
    if (table_) return;
    // The table ends at 76 + height - 126, which is height - 50, while the publish button starts
    // at height - 51. They overlap by a point, so their stacking order shows.
    table_ = ui::make<ui::TableView>(ui::Rect(0, kTableTop, InitData::Width(), InitData::Height() - 126));
    table_->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    table_->setDataSource(ui::shared(this));
    table_->setDelegate(ui::shared(this));
    paging_.attach(table_);
    // Under the publish button when that is already there.
    if (fabu_ && fabu_->superview()) {
        view()->insertSubviewBelow(table_, fabu_.get());
    } else {
        view()->addSubview(table_);
    }
}

// The first list is always the job posts, whichever tab shows by the time it comes. `last` is left
// as it is, so a drag asks a further page even after a short first page.
void DistrictCenterViewController::firstLoad() {
    query_ = Query{JobPosts, textField_->text(), currentSiteId()};
    paging_.restart();
    loads_.restart(
        this, frame::Overlay::Shown, [query = query_] { return fetch(query, 0); },
        [](DistrictCenterViewController& s, Page page) { s.takeFirstPage(std::move(page)); });
}

// Common end of both first loads. A missing page becomes an empty list, so rows of an earlier
// query are not left under the failure notice, and the table is made before the notice because the
// notice is shown on it.
void DistrictCenterViewController::takeFirstPage(Page page) {
    const bool failed = !page;
    rows_ = std::move(page).value_or(std::vector<T_Simple>{});
    makeTable();
    table_->reloadData();
    // A page that did not come leaves the list empty: it says that it failed, and a tap asks again.
    if (failed) {
        failed_.show(*table_, frame::LoadFailedNotice::centredIn(table_->bounds()));
    } else {
        failed_.hide();
    }
}

void DistrictCenterViewController::reloadData() {
    query_ = Query{selected_, textField_->text(), currentSiteId()};
    paging_.restart();
    rows_.clear();
    if (table_) table_->reloadData();
    loads_.restart(
        this, frame::Overlay::Shown, [query = query_] { return fetch(query, 0); },
        [](DistrictCenterViewController& s, Page page) {
            // Read before the page is moved away on the next line, which would leave its size
            // meaningless. A page shorter than kPageSize, or none at all, means there is nothing
            // further to ask for.
            s.paging_.setNoMore(!page || page->size() != size_t(kPageSize));
            s.takeFirstPage(std::move(page));
        });
}

// A tap on the tab already showing does nothing, so it does not reload the list. selected_ has to
// change before reloadData, which copies it into the query.
void DistrictCenterViewController::tabTapped(ui::Control& tab) {
    if (tab.tag() == selected_ || (tab.tag() != JobPosts && tab.tag() != Resumes)) return;
    selected_ = tab.tag();
    zhaopin_->setSelected(selected_ == JobPosts);
    resume_->setSelected(selected_ == Resumes);
    fabu_->setTitle(selected_ == Resumes ? "发布微简历" : "发布微招聘");
    fabu_->setTag(selected_ == Resumes ? kPublishResume : kPublishPost);
    reloadData();
}

void DistrictCenterViewController::searchClicked() {
    view()->endEditing(true);
    reloadData();
}

// The return key only closes the keyboard; the search itself runs from the search button.
bool DistrictCenterViewController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

void DistrictCenterViewController::publishClicked() {
    auto stack = myNavigationController();
    if (!stack) return;
    if (fabu_->tag() == kPublishPost) {
        stack->pushAndDisplayViewController(ui::make<PublicJobViewController>());
    } else if (auto form = ui::ClassRegistry::make("PublicResumeViewController")) {
        // The micro resume form lives with the resume screens: made by its name.
        stack->pushAndDisplayViewController(form);
    }
}

int DistrictCenterViewController::numberOfRows(ui::TableView&, int) {
    return int(rows_.size());
}

std::optional<double> DistrictCenterViewController::heightForRow(ui::TableView&, const ui::IndexPath&) {
    // Must match the cell frame height set in cellForRow.
    return 81;
}

ui::TableViewCellPtr DistrictCenterViewController::cellForRow(ui::TableView& table,
                                                              const ui::IndexPath& indexPath) {
    const T_Simple& row = rows_[size_t(indexPath.row)];
    auto cell = ui::make<CollectionTableViewCell>();
    cell->setFrame(ui::Rect(0, 0, table.bounds().width(), 81));
    // The rows are of the list's own kind, which is its first page's tab.
    if (query_.tab == Resumes) {
        cell->setTitle(row.uname + " (" + row.sex_cn + " " + std::to_string(row.age) + "岁 " +
                       row.experience_cn + ")");
        cell->setMessage(row.category);
    } else {
        cell->setTitle(row.jobname);
        cell->setMessage(row.comname);
    }
    cell->setValue(row.sdistrict_cn);
    cell->setTime(row.refreshtime);
    return cell;
}

void DistrictCenterViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
    table.deselectRow(indexPath, true);
    // A tap can refer to a row that is gone, because reloadData empties rows_ while a new first
    // page is loading.
    if (size_t(indexPath.row) >= rows_.size()) return;
    auto stack = myNavigationController();
    if (!stack) return;
    const int id = rows_[size_t(indexPath.row)].ID;
    if (query_.tab == Resumes) {
        // The micro resume page lives with the resume screens: made by its name, given the id.
        auto page = ui::ClassRegistry::make("MicroResumeViewController");
        auto* entry = dynamic_cast<frame::MicroResumeEntry*>(page.get());
        // The cast gives null both when the class could not be made and when it lacks the entry,
        // so this one test covers the two.
        if (!entry) return;
        entry->setMID(id);
        stack->pushAndDisplayViewController(page);
    } else {
        auto page = ui::make<MicroZhaoPinViewController>();
        page->setMID(id);
        stack->pushAndDisplayViewController(page);
    }
}

void DistrictCenterViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    if (paging_.dragEnded(scrollView)) loadDataBegin();
}

// Appends the next page of the current query. The offset is the number of rows held: with 20 rows
// the request starts at 20, so rows_ must hold only what this query returned.
void DistrictCenterViewController::loadDataBegin() {
    if (!paging_.begin()) return;
    loads_.start(
        this, frame::Overlay::None,
        [query = query_, start = int(rows_.size())] { return fetch(query, start); },
        [](DistrictCenterViewController& s, Page page) {
            // A failed page leaves the rows as they are. The paging helper is told the outcome on
            // both paths, pairing each successful begin with an end when the reply comes.
            if (page) s.rows_.insert(s.rows_.end(), page->begin(), page->end());
            s.table_->reloadData();
            s.paging_.end(!page || page->size() != size_t(kPageSize));
        });
}
